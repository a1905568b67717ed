/*
 * Holds the out-of-line default constructor; the rest of the class is inline in its header.
 */
#include "gatewayreftables.h"

GatewayRefTables::GatewayRefTables() = default;
