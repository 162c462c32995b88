/*
 * Defines the peripherals' logging categories, with debug messages off unless logging rules enable
 * them.
 */
#include "peripherals/Logging.h"

Q_LOGGING_CATEGORY(lcPeripheralParameters, "quorvant.peripherals.parameters", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPeripheralPorts, "quorvant.peripherals.ports", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPeripheralScale, "quorvant.peripherals.scale", QtInfoMsg)
