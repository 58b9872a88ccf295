// The comment editor of the file header.
#pragma once

// Switches comment lines on and off and edits their texts; switched-on lines are written as
// header lines of the saved file.
void Commentary();
