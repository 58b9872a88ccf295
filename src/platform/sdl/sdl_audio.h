// The speaker: a square wave on the default audio device.
#pragma once

// Opens the audio device; false (and tones stay silent) when there is none. Looking for it
// prints nothing.
bool OpenSpeaker();
void SpeakerTone(int hz); // 0 = silence
void CloseSpeaker();
