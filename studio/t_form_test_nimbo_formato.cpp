#include "studio/t_form_test_nimbo_formato.h"

#include "common/error.h"
#include "common/exe_dir.h"
#include "studio/design_module.h"
#include "studio/designer_component.h"
#include "studio/file_open_dialog.h"
#include "studio/menu_merge.h"
#include "studio/spanish_texts.h"
#include "studio/studio_icons.h"
#include "studio/studio_settings.h"
#include "studio/design_module33.h"
#include "studio/design_module40.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

namespace fe::studio {

TFormTestNimboFormato::TFormTestNimboFormato(StudioUi ui, QString programFolder)
    : ui_(std::move(ui)),
      programFolder_(programFolder.isEmpty() ? QString::fromStdString(fe::executableDir()) : std::move(programFolder)) {
  setObjectName("TFormTestNimboFormato");
  setWindowTitle("Generador de Formatos");
  setWindowIcon(studioIcon());
  QFont tahoma("Tahoma");
  // Where Tahoma is not installed, an Arial-metric face keeps the labels within their column.
  tahoma.setFamilies({"Tahoma", "Liberation Sans", "Arial"});
  tahoma.setPixelSize(11);  // 8 points at 96 dpi
  setFont(tahoma);
  buildControls();
  // The client area is 676 x 110 below the menu bar; the window starts at the screen's corner.
  centralWidget()->setFixedSize(676, 110);
  adjustSize();
  move(0, 0);
}

TFormTestNimboFormato::~TFormTestNimboFormato() = default;

void TFormTestNimboFormato::buildControls() {
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  setCentralWidget(client);

  // Labels size themselves to their text, so a wider substitute for Tahoma never cuts them.
  auto label = [client](const char* name, const char* text, QPoint at) {
    auto* l = new QLabel(text, client);
    l->setObjectName(name);
    l->move(at);
    l->adjustSize();
    return l;
  };
  auto edit = [client](const char* name, QRect rect) {
    auto* e = new QLineEdit(client);
    e->setObjectName(name);
    e->setGeometry(rect);
    return e;
  };
  auto speedButton = [client](const char* name, QRect rect) {
    auto* b = new QToolButton(client);
    b->setObjectName(name);
    b->setText("...");
    b->setGeometry(rect);
    b->setFocusPolicy(Qt::NoFocus);  // speed buttons never take the focus
    return b;
  };

  Label1 = label("Label1", "Formato Base", QPoint(16, 8));
  EditFormato = edit("EditFormato", QRect(88, 8, 551, 21));
  SpeedButton1 = speedButton("SpeedButton1", QRect(645, 8, 23, 22));
  Label2 = label("Label2", "XML Muestra", QPoint(16, 35));
  EditDirectorioSalida = edit("EditDirectorioSalida", QRect(88, 35, 551, 21));
  SpeedButton2 = speedButton("SpeedButton2", QRect(645, 35, 23, 22));
  // The second row is kept for the output directory that a design run receives but does not use.
  Label2->setVisible(false);
  EditDirectorioSalida->setVisible(false);
  SpeedButton2->setVisible(false);

  CheckBox1 = new QCheckBox("CFDI 4.0", client);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->setGeometry(88, 62, 97, 17);
  CheckBox1->setChecked(true);

  Button1 = new QPushButton("Formato", client);
  Button1->setObjectName("Button1");
  Button1->setGeometry(593, 76, 75, 25);

  setTabOrder(EditFormato, EditDirectorioSalida);
  setTabOrder(EditDirectorioSalida, Button1);
  setTabOrder(Button1, CheckBox1);

  OpenDialog1 = new FileOpenDialog("OpenDialog1", ui_, this);
  // A design run may start from a template that does not exist yet: saving creates it.
  OpenDialog1->mustExist = false;
  ppDesigner1 = new DesignerComponent("ppDesigner1", this);
  ppDesigner1->icon = designerIcon();

  MainMenu1 = menuBar();
  MainMenu1->setObjectName("MainMenu1");
  Ayuda1 = MainMenu1->addAction("Ayuda generador de formatos");
  Ayuda1->setObjectName("Ayuda1");
  Ayuda1->setProperty(kGroupIndexProperty, 0);

  connect(SpeedButton1, &QToolButton::clicked, this, &TFormTestNimboFormato::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TFormTestNimboFormato::SpeedButton2Click);
  connect(Button1, &QPushButton::clicked, this, &TFormTestNimboFormato::Button1Click);
  connect(Ayuda1, &QAction::triggered, this, &TFormTestNimboFormato::Ayuda1Click);
}

void TFormTestNimboFormato::SpeedButton1Click() {
  if (OpenDialog1->execute(this)) EditFormato->setText(OpenDialog1->fileName());
}

void TFormTestNimboFormato::SpeedButton2Click() {
  if (OpenDialog1->execute(this)) EditDirectorioSalida->setText(OpenDialog1->fileName());
}

void TFormTestNimboFormato::Ayuda1Click() { ui_.openUrl(StudioSettings::helpAddress()); }

std::unique_ptr<DesignModule> TFormTestNimboFormato::createModule(bool cfdi40) {
  const std::string folder = programFolder_.toStdString();
  if (cfdi40) return std::make_unique<DesignModule40>(this, ui_, folder);
  return std::make_unique<DesignModule33>(this, ui_, folder);
}

void TFormTestNimboFormato::Button1Click() {
  const QString formato = EditFormato->text();
  if (formato.isEmpty()) {
    ui_.showMessage(this, "Es necesario seleccionar un formato");
    return;
  }
  // The module lives for this run only and is freed however the run ends.
  std::unique_ptr<DesignModule> module = createModule(CheckBox1->isChecked());
  module->ppDesigner->caption = "Generador de Formatos Tarvel";
  module->ppDesigner->icon = ppDesigner1->icon;
  module->ppDesigner->mergeMenu = MainMenu1;
  try {
    module->DisenaFormato(EditDirectorioSalida->text(), formato);
  } catch (const std::exception& e) {
    ui_.showError(this, errorText(e));
  }
}

}  // namespace fe::studio
