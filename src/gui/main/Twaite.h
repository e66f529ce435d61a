// The wait window: a title bar that reads "Пожалуйста подождите..." while the
// draw command works. No controls, no buttons in the title bar.
#pragma once

#include <QWidget>

namespace tracelon {

class Twaite : public QWidget {
  Q_OBJECT

 public:
  static constexpr int OuterWidth = 281;
  static constexpr int OuterHeight = 37;

  explicit Twaite(QWidget* parent = nullptr);

  // Shows the window in the middle of the screen without making it modal and
  // lets the window system draw it before the caller goes on working.
  void ShowWaiting();
  void CloseWaiting();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FitOuterSize();
};

}  // namespace tracelon
