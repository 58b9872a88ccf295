// The window: the framebuffer shown scaled in an SDL2 window, keys from the desktop, tones
// through the audio device, on the real clock.
#pragma once
#include <memory>
#include <string>

#include "platform/machine/machine.h"

// nullptr with a short reason in error when no window can be opened.
std::unique_ptr<Backend> MakeSdlBackend(const MachineOptions &opt, std::string &error);
