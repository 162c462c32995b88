/*
 * Declares the peripherals' logging categories for the files that use them.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPeripheralParameters)
Q_DECLARE_LOGGING_CATEGORY(lcPeripheralPorts)
Q_DECLARE_LOGGING_CATEGORY(lcPeripheralScale)
