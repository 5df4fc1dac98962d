#pragma once
// The settings of a band, below the property sheet: the band that holds the first selected
// component (bands are chosen by choosing something on them). Its height is typed exactly, not
// dragged onto the grid; "Crece con su contenido" (`dynamic`) and "Visible" (`visible`) say how it
// prints. Each change is one undoable step; a band never gets lower than its lowest component.

#include <QGroupBox>

class QCheckBox;
class QLineEdit;

namespace fe::studio {

class TemplateDocument;

class BandSheet : public QGroupBox {
  Q_OBJECT
 public:
  explicit BandSheet(TemplateDocument& document, QWidget* parent = nullptr);

  // Shows the band holding that component; an empty or unknown name shows no band (disabled).
  void showBandOf(const QString& componentName);
  QString bandCaption() const { return caption_; }

  // As typed and confirmed, or ticked: "Alto (mm)", "Crece con su contenido", "Visible". False
  // when there is no band shown or no such setting; a value that is not valid is not applied.
  bool setSetting(const QString& label, const QString& value);
  QString setting(const QString& label) const;

 public slots:
  void refresh() { showBandOf(component_); }

 private:
  void apply(const QString& label, const QString& value);

  TemplateDocument& document_;
  QString component_;
  QString caption_;
  QLineEdit* height_;
  QCheckBox* dynamic_;
  QCheckBox* visible_;
};

}  // namespace fe::studio
