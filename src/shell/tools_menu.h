// The Tools menu and its modes: oscilloscope, indicator and masses, the worksheet, the
// mass-spectrum mode, the reference points.
#pragma once

void Tools();
