// The program's windows, one instance each, under their own names. They are
// created at start-up in this order and destroyed at program end; windows
// reach each other through these pointers.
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

namespace windows {
inline Tmain* main = nullptr;
inline TAboutBox* AboutBox = nullptr;
inline Tbgrpt* bgrpt = nullptr;
inline Thlp* hlp = nullptr;
inline Tcor* cor = nullptr;
inline Twaite* waite = nullptr;
inline TAboutA* AboutA = nullptr;
inline TFav* Fav = nullptr;
}  // namespace windows

}  // namespace tracelon
