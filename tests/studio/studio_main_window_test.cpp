// The main window as the product has always shown it, and what its buttons do before a design
// run begins.
// moc reads only the test class; the report headers use C++20 that it cannot parse.
#ifndef Q_MOC_RUN
#include "studio/file_open_dialog.h"
#include "studio/spanish_texts.h"
#include "studio/studio_settings.h"
#include "studio/t_form_test_nimbo_formato.h"
#endif
#include "studio_test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using fe::studio::TFormTestNimboFormato;

class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void controlsHaveTheirNamesTextsAndPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QRect>("geometry");
    // Labels size themselves to their text: only their corner is fixed (checked below).
    QTest::newRow("Label1") << "Label1"
                            << "Formato Base" << true << QRect(16, 8, 0, 0);
    QTest::newRow("EditFormato") << "EditFormato"
                                 << "" << true << QRect(88, 8, 551, 21);
    QTest::newRow("SpeedButton1") << "SpeedButton1"
                                  << "..." << true << QRect(645, 8, 23, 22);
    QTest::newRow("Label2") << "Label2"
                            << "XML Muestra" << false << QRect(16, 35, 0, 0);
    QTest::newRow("EditDirectorioSalida") << "EditDirectorioSalida"
                                          << "" << false << QRect(88, 35, 551, 21);
    QTest::newRow("SpeedButton2") << "SpeedButton2"
                                  << "..." << false << QRect(645, 35, 23, 22);
    QTest::newRow("CheckBox1") << "CheckBox1"
                               << "CFDI 4.0" << true << QRect(88, 62, 97, 17);
    QTest::newRow("Button1") << "Button1"
                             << "Formato" << true << QRect(593, 76, 75, 25);
  }
  void controlsHaveTheirNamesTextsAndPlaces() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, visible);
    QFETCH(QRect, geometry);
    ScriptedUi script;
    TFormTestNimboFormato window(script.ui(), studioFolder());
    window.show();
    auto* control = window.findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QString shown;
    if (auto* l = qobject_cast<QLabel*>(control)) shown = l->text();
    else if (auto* e = qobject_cast<QLineEdit*>(control)) shown = e->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(control)) shown = b->text();
    QCOMPARE(shown, text);
    QCOMPARE(control->isVisible(), visible);
    if (geometry.size().isNull()) {
      QCOMPARE(control->pos(), geometry.topLeft());
      // The whole caption fits in front of the edit at x 88.
      QVERIFY(control->x() + control->fontMetrics().horizontalAdvance(text) < 88);
    } else {
      QCOMPARE(control->geometry(), geometry);
    }
  }

  void windowStartsAsTheProductShowsIt() {
    ScriptedUi script;
    TFormTestNimboFormato window(script.ui(), studioFolder());
    window.show();
    QCOMPARE(window.windowTitle(), QString("Generador de Formatos"));
    QCOMPARE(window.centralWidget()->size(), QSize(676, 110));
    QCOMPARE(window.pos(), QPoint(0, 0));
    QCOMPARE(window.font().families().value(0), QString("Tahoma"));
    QCOMPARE(window.font().pixelSize(), 11);
    QVERIFY(window.CheckBox1->isChecked());
    QVERIFY(window.OpenDialog1->filter.isEmpty());
    QVERIFY(window.OpenDialog1->title.isEmpty());
    const QList<QAction*> menu = window.MainMenu1->actions();
    QCOMPARE(menu.size(), 1);
    QCOMPARE(menu[0]->text(), QString("Ayuda generador de formatos"));
    QCOMPARE(menu[0]->property("groupIndex").toInt(), 0);
  }

  void tabGoesThroughTheVisibleControlsInOrder() {
    ScriptedUi script;
    TFormTestNimboFormato window(script.ui(), studioFolder());
    window.show();
    QList<QWidget*> order;
    for (QWidget* w = window.EditFormato; order.size() < 4; w = w->nextInFocusChain())
      if (w->isVisible() && w->focusPolicy() & Qt::TabFocus) order << w;
    QCOMPARE(order, (QList<QWidget*>{window.EditFormato, window.Button1, window.CheckBox1, window.EditFormato}));
    QCOMPARE(window.SpeedButton1->focusPolicy(), Qt::NoFocus);
  }

  void formatoWithoutTemplateAsksForOneAndOpensNothing() {
    ScriptedUi script;
    TFormTestNimboFormato window(script.ui(), studioFolder());
    QTest::mouseClick(window.Button1, Qt::LeftButton);
    QCOMPARE(script.messages, QStringList{"Es necesario seleccionar un formato"});
    QVERIFY(script.openRequests.isEmpty());
    QCOMPARE(script.designersShown, 0);
  }

  void speedButtonPutsTheChosenFileAndCancelKeepsIt() {
    ScriptedUi script;
    script.openAnswers = {QString("/plantillas/factura.xml"), std::nullopt};
    TFormTestNimboFormato window(script.ui(), studioFolder());
    window.SpeedButton1Click();
    QCOMPARE(window.EditFormato->text(), QString("/plantillas/factura.xml"));
    window.SpeedButton1Click();
    QCOMPARE(window.EditFormato->text(), QString("/plantillas/factura.xml"));
    QCOMPARE(script.openRequests.size(), 2);
    QVERIFY(script.openRequests[0].filter.isEmpty());
  }

  // A new template is a normal start: the "..." dialog takes a name that does not exist yet.
  void speedButtonAcceptsATemplateStillToBeMade() {
    ScriptedUi script;
    script.openAnswers = {QString("/plantillas/nueva.xml")};
    TFormTestNimboFormato window(script.ui(), studioFolder());
    window.SpeedButton1Click();
    QCOMPARE(window.EditFormato->text(), QString("/plantillas/nueva.xml"));
    QCOMPARE(script.openRequests.size(), 1);
    QFileDialog dialog;
    fe::studio::configureFileDialog(dialog, script.openRequests[0], false);
    QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    // The sample dialog still wants a file that exists.
    fe::studio::FileDialogRequest sample{"Archivo XML|*.xml|Todos los archivos|*.*", 1, {}, {}};
    fe::studio::configureFileDialog(dialog, sample, false);
    QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog.nameFilters(), (QStringList{"Archivo XML (*.xml)", "Todos los archivos (*.*)"}));
  }

  // The file list's dates are Spanish whatever the desktop's locale (the tests run in "C", whose
  // dates read "14 Dec 2026").
  void fileDialogDatesAreSpanish() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath("factura.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QDateTime modified(QDate(2026, 12, 14), QTime(10, 30));
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    QFileDialog dialog;
    fe::studio::configureFileDialog(dialog, {"Archivo XML|*.xml", 1, {}, folder.path()}, false);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* list = dialog.findChild<QTreeView*>("treeView");
    QVERIFY(list);
    QString shown;
    QTRY_VERIFY([&] {
      const QModelIndex root = list->rootIndex();
      for (int row = 0; row < list->model()->rowCount(root); ++row)
        if (list->model()->index(row, 0, root).data().toString() == "factura.xml")
          shown = list->model()->index(row, 3, root).data().toString();
      return !shown.isEmpty();
    }());
    QCOMPARE(shown, QLocale(QLocale::Spanish, QLocale::Mexico).toString(modified, QLocale::ShortFormat));
    QVERIFY2(shown.startsWith("14/12/"), qPrintable(shown));
  }

  // Qt's own texts (dialog buttons, file dialogs) and the system's messages speak Spanish.
  void qtAndSystemTextsAreSpanish_data() {
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("spanish");
    QTest::newRow("botón guardar") << "QPlatformTheme"
                                   << "Save"
                                   << "Guardar";
    QTest::newRow("botón cancelar") << "QPlatformTheme"
                                    << "Cancel"
                                    << "Cancelar";
    QTest::newRow("diálogo de archivos") << "QFileDialog"
                                         << "Look in:"
                                         << "Ver en:";
    QTest::newRow("tipo carpeta") << "QAbstractFileIconProvider"
                                  << "Folder"
                                  << "Carpeta";
    QTest::newRow("tipo archivo") << "QAbstractFileIconProvider"
                                  << "%1 File"
                                  << "Archivo %1";
  }
  void qtAndSystemTextsAreSpanish() {
    QFETCH(QString, context);
    QFETCH(QString, english);
    QFETCH(QString, spanish);
    static const bool installed = fe::studio::installSpanishTranslations(*QCoreApplication::instance());
    QVERIFY(installed);
    QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), english.toLatin1().constData()), spanish);
  }

  void systemMessagesReachThePersonInSpanish() {
    QCOMPARE(
        fe::studio::spanishSystemMessages("No se pudo escribir la plantilla \"/x/t.xml\": No such file or directory"),
        QString("No se pudo escribir la plantilla \"/x/t.xml\": No existe el archivo o el directorio"));
    QCOMPARE(fe::studio::spanishSystemMessages("Permission denied"), QString("Permiso denegado"));
    QCOMPARE(fe::studio::spanishSystemMessages("línea 1: No document element found"),
             QString("línea 1: no hay ningún elemento en el documento"));
  }

  void helpOpensTheConfiguredAddressOrTheDefault() {
    ScriptedUi script;
    TFormTestNimboFormato window(script.ui(), studioFolder());
    QSettings("NimboSys", "FormatStudio").remove("help/address");
    window.Ayuda1->trigger();
    QSettings("NimboSys", "FormatStudio").setValue("help/address", "https://ayuda.example/formatos");
    window.Ayuda1->trigger();
    QSettings("NimboSys", "FormatStudio").remove("help/address");
    QCOMPARE(script.openedUrls,
             (QStringList{fe::studio::StudioSettings::kDefaultHelpAddress, "https://ayuda.example/formatos"}));
  }
};

QTEST_MAIN(MainWindowTest)
#include "studio_main_window_test.moc"
