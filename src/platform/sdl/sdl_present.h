// Showing the framebuffer through SDL's renderer: one streaming texture of 640 x 480 that
// takes the changed rows, scaled into the window with the 4:3 picture centred.
#pragma once
#include <string>

#include <SDL.h>

#include "platform/graph/graph.h"

// Where the picture goes in a window of w x h pixels: the largest whole factor that fits
// (at least 1), and the centred 4:3 rectangle that fills the window's width or height.
struct PictureLayout {
  int factor;
  SDL_Rect rect;
};
PictureLayout LayOutPicture(int w, int h);

struct Presenter {
  SDL_Renderer *renderer = nullptr;
  SDL_Texture *frame = nullptr; // the screen in window pixels, 640 x 480
  SDL_Texture *whole = nullptr; // the screen at the whole factor, for the linear rest
  int wholeFactor = 0;
};

// false with the reason in error when the window gets no renderer or no texture.
bool OpenPresenter(SDL_Window *window, Presenter &p, std::string &error);
void ClosePresenter(Presenter &p);
// Converts the given rectangles of the framebuffer into the frame texture.
void UploadRects(Presenter &p, const DirtyRect *rects, int n);
// Draws the whole window from the frame texture and shows it.
void ShowPicture(Presenter &p);
