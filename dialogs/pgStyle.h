#pragma once

// Whether a lookup dialog shows its search panel.
enum class pgStyle { pgSingle, pgWordSearch };
