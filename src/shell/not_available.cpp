/*
 * Shows the message in full-screen coordinates whatever viewport the caller has set; that viewport
 * is saved first and put back afterwards.
 */
#include "shell/not_available.h"

#include "grafik/message_windows.h"
#include "platform/graph.h"

void NotAvailable(const std::string &item) {
  char key;
  ViewPortType vp;
  GetViewSettings(vp);
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
  Beep(100, 40);
  Window_(170, 150, 460, 230, 1, item, 20, "is not available yet", 40, "", 60, true, 1, key);
  SetViewPort(vp.x1, vp.y1, vp.x2, vp.y2, vp.Clip);
}
