#pragma once
// FormatStudio's main window: the template path, the CFDI 4.0 switch and the "Formato" button that
// starts a design run. Control names are the ones the product has always used, so that support
// notes and screenshots keep matching.

#include "studio/studio_ui.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QToolButton;

namespace fe::studio {

class DesignerComponent;
class DesignModule;
class FileOpenDialog;

class TFormTestNimboFormato : public QMainWindow {
  Q_OBJECT
 public:
  // `programFolder` is where the transformation files lie; empty means the executable's folder.
  explicit TFormTestNimboFormato(StudioUi ui = StudioUi::desktop(), QString programFolder = {});
  ~TFormTestNimboFormato() override;

  QLabel* Label1;
  QLineEdit* EditFormato;
  QToolButton* SpeedButton1;
  QLabel* Label2;
  QLineEdit* EditDirectorioSalida;
  QToolButton* SpeedButton2;
  QCheckBox* CheckBox1;
  QPushButton* Button1;
  FileOpenDialog* OpenDialog1;
  DesignerComponent* ppDesigner1;
  QMenuBar* MainMenu1;
  QAction* Ayuda1;

  // The CFDI 4.0 or 3.3 module a design run works on; tests create modules the same way.
  std::unique_ptr<DesignModule> createModule(bool cfdi40);

 public slots:
  void SpeedButton1Click();
  void SpeedButton2Click();
  void Ayuda1Click();
  void Button1Click();

 private:
  void buildControls();
  StudioUi ui_;
  QString programFolder_;
};

}  // namespace fe::studio
