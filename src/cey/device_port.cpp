#include "cey/device_port.h"

#include "grafik/menu_panels.h"
#include "grafik/message_windows.h"
#include "platform/port.h"
#include "platform/runtime.h"
#include "shell/state.h"

namespace {
void DemonstrationNotice() {
  char key;
  st.chc__ = cp866("Без внешнего устройства");
  st.chc1__ = cp866("программа будет работать в");
  st.chc2__ = cp866("демонстрационном режиме!  ");
  BackGround1(200, 150, 435, 230, 1);
  Window_(200, 150, 435, 230, 4, st.chc__, 20, st.chc1__, 40, st.chc2__ + "O'k", 60, true, 1, key);
  BackGround1(200, 150, 435, 230, 0);
}

// The operator said yes, but the port reaches no board: say why, then demonstrate.
void NoBoardNotice(const std::string &why) {
  char key;
  BackGround1(110, 150, 530, 240, 1);
  Window_(110, 150, 530, 240, 4, cp866("Устройство не отвечает:"), 15, why.substr(0, 52), 35,
          cp866("программа будет работать в демонстрационном режиме!"), 55, true, 1, key);
  BackGround1(110, 150, 530, 240, 0);
}
} // namespace

bool InitDevice() {
  char key;
  Window_(170, 150, 460, 230, 9, cp866("Установлено ли устройство"), 20,
          cp866("ввода/вывода данных в LPT-порт?"), 40, "Y / N", 40, true, 1, key);
  if (key != 'y') {
    DemonstrationNotice();
    return false;
  }
  std::string why;
  if (!PortAvailable(why)) {
    NoBoardNotice(why);
    return false;
  }
  return true;
}
