// No window: keys come from a key script, the screen goes to PNG files on request.
#pragma once
#include <memory>
#include <string>

#include "platform/machine/machine.h"

std::unique_ptr<Backend> MakeHeadlessBackend(const std::string &script, const std::string &snapDir,
                                             std::string &error);
