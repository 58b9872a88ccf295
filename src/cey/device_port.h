// The converter board on the parallel port.
#pragma once

// Asks whether the board is installed; true when the operator says so and the port
// reaches it.
bool InitDevice();
