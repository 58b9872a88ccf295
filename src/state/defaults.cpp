/*
 * Puts the settings in the shared `st` back to their start values and formats the clock as text.
 * Umolchanie calls Date once, so the date line keeps the moment of the reset. The curve points,
 * the accumulator column and the plot range are left as they were.
 */
#include "state/defaults.h"

#include "platform/machine/runtime.h"
#include "platform/machine/sound_time.h"
#include "state/state.h"

void Umolchanie() {
  st.paper = false;
  st.ShowY = true;
  st.grid.x = true;
  st.grid.y = true;
  st.q = 1;
  st.velocity = 50;
  st.PrintWidth = 17;
  st.PrintHeight = 14;
  st.ACalc = 0;
  st.BCalc = 0;
  st.Calc = true;
  st.FirstTimeCalc = true;
  st.hint = false;
  st.Line_ = false;
  st.Radius = 0;
  st.BeginAngle = 0;
  st.EndAngle = 360;
  st.ForCalc = 'y';
  st.Calibr.x = 0;
  st.Battery = 0;
  st.Calibr.i = 0;
  st.Equalize = false;
  st.Delay1 = 120;
  st.Delay2 = 10;
  st.Delay3 = 10;
  st.Alarm = false;
  st.TimerBool = true;
  st.AddLine = false;
  st.Scale = 1.0;
  st.ScrSave = 50;
  st.AutoSave = 100;
  st.step__ = 1.0;
  st.NumberPerPoint = 16;
  st.Forward_ = 0;
  st.Amplify = 1.0;
  st.FirstDelay = 1500;
  st.ManualBool = false;
  st.Requirement = 20;
  st.musik = false;
  st.ReverseSwitch = 11;
  st.Subscanwin = true;
  st.LeastSqrBool = false;
  st.dev = 5.0;
  st.CalibrPoint = 0;
  st.massspectra = false;
  st.intomass = false;
  st.cycle = 1;
  st.NoiseInt = 1;
  st.Times = false;
  st.ETS = false;
  st.afterpointX = 3;
  st.afterpointY = 0;
  st.YLevel = 0;
  st.bool_.fill(false);
  st.s_[0] = cp866("         Комментарии к файлу        ");
  st.s_[1] = cp866("Дата/время  ") + Date();
  st.s_[2] = cp866("Вещество");
  st.s_[3] = cp866("Ион");
  st.s_[6] = cp866("Температура ИК");
  st.s_[7] = st.s_[8] = st.s_[9] = "";
  st.s_[10] = cp866("Возврат");
}

std::string Date() {
  // Indexed directly by the weekday from GetDate, which must lie in 0..6 with Sunday as 0.
  static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  int year, month, day, dow, hour, minute, second, s100;
  GetDate(year, month, day, dow);
  GetTime(hour, minute, second, s100);
  // The first operand must be a std::string: two character pointers cannot be joined with +.
  return std::string(days[dow]) + "," + LeadingZero(day) + "/" + LeadingZero(month) + "/" +
         std::to_string(year) + ":" + LeadingZero(hour) + ":" + LeadingZero(minute) + " ";
}
