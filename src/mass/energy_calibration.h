// Calibrating the energy scale on a known feature under the cursor.
#pragma once

// The calibration menu; answer True when a calibration is to be applied.
void Calibration(bool &answer);
// Shifts the whole energy scale so that the cursor point q gets CalibrPoint, keeps the
// shift in Calibr and Battery and writes the settings file.
void ShiftEnergyScale();
