// The program's windows, one instance each, under their own names, as the
// start-up makes them: in this order at start, destroyed the last first at
// the end. The windows do not reach each other through this set: the start-up
// wires them by signals and slots (ConnectWindows, Program.h).
#pragma once

namespace tracelon {

class Tmain;
class TAboutBox;
class Tbgrpt;
class Thlp;
class Tcor;
class Twaite;
class TAboutA;
class TFav;

struct ProgramWindows {
  Tmain* main = nullptr;          // the main window
  TAboutBox* AboutBox = nullptr;  // "About"
  Tbgrpt* bgrpt = nullptr;        // "Bug report."
  Thlp* hlp = nullptr;            // "Помощь"
  Tcor* cor = nullptr;            // "Анализ"
  Twaite* waite = nullptr;        // "Пожалуйста подождите..."
  TAboutA* AboutA = nullptr;      // the author window
  TFav* Fav = nullptr;            // "Избранное"
};

// The windows of the running program; all null before CreateWindows and
// after DestroyWindows.
const ProgramWindows& Windows();

}  // namespace tracelon
