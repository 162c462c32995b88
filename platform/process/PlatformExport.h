#pragma once

// Classes whose type identity must cross library boundaries (exceptions
// caught in the plug-in, which is built with hidden visibility).
#define PLATFORM_EXPORT __attribute__((visibility("default")))
