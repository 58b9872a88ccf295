// The View menu: display switches, paper, the note under the picture, clearing the screen.
#pragma once

void press_it();
