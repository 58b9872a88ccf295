// The scan options panel and its delays panel: every scan setting shown in its item and
// edited in place.
#pragma once

// "Опции"; writes the settings file when it closes.
void Options();
// "Задержка после..."; leaves the settings file to its caller.
void ChangeDelay();
