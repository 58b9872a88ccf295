#include "platform/sdl/sdl_present.h"

#include <algorithm>
#include <cstring>

#include "platform/graph/present.h"
#include "platform/machine/log.h"

namespace {
// The window's own pixel layout when the renderer takes it: the software renderer then copies
// and stretches rows without converting every pixel. The palette's pixels have an opaque
// alpha byte, so they serve for either layout.
Uint32 FramePixelFormat(SDL_Window *window, SDL_Renderer *renderer) {
  Uint32 own = SDL_GetWindowPixelFormat(window);
  SDL_RendererInfo info;
  if (own != SDL_PIXELFORMAT_RGB888 || SDL_GetRendererInfo(renderer, &info) != 0)
    return SDL_PIXELFORMAT_ARGB8888;
  for (Uint32 k = 0; k < info.num_texture_formats; k++)
    if (info.texture_formats[k] == own) return own;
  return SDL_PIXELFORMAT_ARGB8888;
}

// The intermediate picture of the whole factor, made again when the factor changes.
bool WholeTexture(Presenter &p, int factor) {
  if (p.whole && p.wholeFactor == factor) return true;
  if (p.whole) SDL_DestroyTexture(p.whole);
  Uint32 format = 0;
  SDL_QueryTexture(p.frame, &format, nullptr, nullptr, nullptr);
  p.whole = SDL_CreateTexture(p.renderer, format, SDL_TEXTUREACCESS_TARGET, ScreenWidth * factor,
                              ScreenHeight * factor);
  p.wholeFactor = p.whole ? factor : 0;
  if (!p.whole) return false;
  SDL_SetTextureBlendMode(p.whole, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(p.whole, SDL_ScaleModeLinear);
  return true;
}

// Whether the renderer draws with OpenGL on the processor (Mesa's llvmpipe, softpipe or
// swrast, as a virtual X server offers): SDL's own software renderer is then the faster.
bool OnSoftwareGl(SDL_Renderer *renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char *(*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const char *name = getString ? reinterpret_cast<const char *>(getString(kGlRenderer)) : nullptr;
  if (!name) return false;
  for (const char *software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(name, software)) return true;
  return false;
}

// Black where the picture does not reach: clearing the whole window would cost the software
// renderer one more pass over every pixel.
void FillBars(SDL_Renderer *renderer, int w, int h, const SDL_Rect &picture) {
  const SDL_Rect bars[] = {
      {0, 0, w, picture.y},
      {0, picture.y + picture.h, w, h - picture.y - picture.h},
      {0, picture.y, picture.x, picture.h},
      {picture.x + picture.w, picture.y, w - picture.x - picture.w, picture.h},
  };
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  for (const SDL_Rect &bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer, &bar);
}
} // namespace

PictureLayout LayOutPicture(int w, int h) {
  PictureLayout l;
  l.factor = std::max(1, std::min(w / ScreenWidth, h / ScreenHeight));
  // The side that limits the picture is filled; the other follows at 4:3, rounded.
  if (w * ScreenHeight <= h * ScreenWidth) {
    l.rect.w = w;
    l.rect.h = (w * ScreenHeight + ScreenWidth / 2) / ScreenWidth;
  } else {
    l.rect.h = h;
    l.rect.w = (h * ScreenWidth + ScreenHeight / 2) / ScreenHeight;
  }
  l.rect.x = (w - l.rect.w) / 2;
  l.rect.y = (h - l.rect.h) / 2;
  return l;
}

bool OpenPresenter(SDL_Window *window, Presenter &p, std::string &error) {
  // SDL takes the graphics card when there is one and its software renderer otherwise.
  p.renderer = SDL_CreateRenderer(window, -1, 0);
  if (p.renderer && OnSoftwareGl(p.renderer)) {
    SDL_DestroyRenderer(p.renderer);
    p.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!p.renderer) {
    error = std::string("SDL has no renderer for the window: ") + SDL_GetError();
    return false;
  }
  p.frame = SDL_CreateTexture(p.renderer, FramePixelFormat(window, p.renderer),
                              SDL_TEXTUREACCESS_STREAMING, ScreenWidth, ScreenHeight);
  if (!p.frame) {
    error = std::string("SDL cannot make the frame: ") + SDL_GetError();
    return false;
  }
  SDL_SetTextureBlendMode(p.frame, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(p.frame, SDL_ScaleModeNearest);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(p.renderer, &info) == 0)
    LogEvent(std::string("window renderer ") + info.name);
  return true;
}

void ClosePresenter(Presenter &p) {
  if (p.whole) SDL_DestroyTexture(p.whole);
  if (p.frame) SDL_DestroyTexture(p.frame);
  if (p.renderer) SDL_DestroyRenderer(p.renderer);
  p = Presenter{};
}

void UploadRects(Presenter &p, const DirtyRect *rects, int n) {
  const uint8_t *src = FrameBuffer();
  for (int k = 0; k < n; k++) {
    const DirtyRect &r = rects[k];
    SDL_Rect area{r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1};
    void *pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(p.frame, &area, &pixels, &pitch) != 0) return;
    uint8_t *dst = static_cast<uint8_t *>(pixels);
    for (int y = 0; y < area.h; y++)
      IndexedToArgb(src + (r.y1 + y) * ScreenWidth + r.x1,
                    reinterpret_cast<uint32_t *>(dst + y * pitch), size_t(area.w));
    SDL_UnlockTexture(p.frame);
  }
}

void ShowPicture(Presenter &p) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(p.renderer, &w, &h) != 0) return;
  PictureLayout l = LayOutPicture(w, h);
  // A window of a whole multiple takes nearest pixels only; any other size gets the whole
  // factor by nearest pixels, which keeps text sharp, and the rest by linear filtering.
  bool exact = l.rect.w == ScreenWidth * l.factor && l.rect.h == ScreenHeight * l.factor;
  bool twoSteps =
      !exact && WholeTexture(p, l.factor) && SDL_SetRenderTarget(p.renderer, p.whole) == 0;
  if (twoSteps) {
    SDL_RenderCopy(p.renderer, p.frame, nullptr, nullptr);
    SDL_SetRenderTarget(p.renderer, nullptr);
  }
  FillBars(p.renderer, w, h, l.rect);
  SDL_RenderCopy(p.renderer, twoSteps ? p.whole : p.frame, nullptr, &l.rect);
  SDL_RenderPresent(p.renderer);
}
