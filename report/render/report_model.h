#pragma once
// The report object model: page settings, bands, components and subreports, all in millimetres.
// Templates (template_loader.h) build it, the module's built-in layout builds it in code, the
// layout engine (report_layout.h) prints it, and the designer will edit it.
#include "report/render/qr_code.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fe::report {

struct PageSetup {
  std::string paper = "Letter";  // informational; width and height are what count
  double width = 215.9;
  double height = 279.4;
  bool landscape = false;  // swaps width and height when printing
  double marginTop = 6.35, marginBottom = 6.35, marginLeft = 6.35, marginRight = 6.35;
  // Roll paper (a point-of-sale ticket): one page exactly as long as what it prints, the page
  // footer right below the last band; `height` is not used.
  bool continuous = false;
};

enum class Align { Left, Center, Right };

struct Font {
  std::string family = "Arial";
  double size = 10;  // points
  bool bold = false;
  bool italic = false;
  uint32_t color = 0xFF000000;  // 0xAARRGGBB
};

enum class ComponentKind { Label, Memo, DBText, DBMemo, Image, Line, Rectangle, SystemVariable, DBCalc, SubReport };

enum class SystemVariableKind { PageNumber, PageCount, PageNofM, PrintDate, PrintDateTime };

enum class ResetOn { Report, Page, Group };

// What a running calculation shows of the values of its field.
enum class CalcKind { Sum, Count, Average, Minimum, Maximum };

enum class LineSide { Top, Bottom, Left, Right };

// A picture as the renderer draws it. `smooth` is false for the QR code, whose modules must stay
// sharp at any scale.
struct Picture {
  Bitmap32 bitmap;
  bool smooth = true;
};

struct Band;
struct SubReport;

struct Component {
  ComponentKind kind = ComponentKind::Label;
  std::string name;      // component name, unique in the report (handlers find components by it)
  std::string userName;  // what the designer shows
  std::string onPrint;   // print-event handler name, bound by the module
  double x = 0, y = 0, width = 0, height = 0;
  bool visible = true;
  // Growth in a dynamic band: components of one row (same name, same band) print as tall as the
  // tallest of them, so frames and cells of a row line up; `shiftRelativeTo` names a component of
  // the band that this one moves down with even when they do not share any width.
  std::string row;
  std::string shiftRelativeTo;

  // Text components (label, memo, data text, data memo, system variable, running sum).
  Font font;
  Align align = Align::Left;
  std::string text;          // label caption, memo lines (joined by '\n')
  bool wordWrap = true;      // memos and data memos wrap at blanks, and inside words too long for a line
  bool stretch = false;      // memos, data memos, subreports: grow with their content
  bool shrinkToFit = false;  // a text wider than its box is printed in a smaller size that fits
  // Data texts and memos: blanks at the ends dropped and runs of blanks and line breaks made one
  // space, as the certification string does (a name typed over several lines prints as one name).
  bool collapseBlanks = false;
  bool transparent = true;
  uint32_t backColor = 0xFFFFFFFF;
  std::string pipeline;  // data text, data memo, running sum: pipeline component or user name
  std::string field;
  std::string displayFormat;  // numbers "#,##0.00", dates "dd/mm/yyyy" (number_format.h)

  // Images.
  std::string imageFile;                   // resolved to an absolute path by the loader
  std::shared_ptr<const Picture> picture;  // embedded data, a loaded file or what a print handler set
  bool keepAspect = true;
  bool center = true;

  // Lines and rectangles.
  LineSide lineSide = LineSide::Top;
  double penWidth = 0.25;  // millimetres
  uint32_t penColor = 0xFF000000;
  uint32_t fillColor = 0;        // 0: not filled
  bool stretchWithBand = false;  // bottom follows the band's printed height (cell borders)
  // Names a component of the band whose bottom this one's bottom follows, at their design
  // distance: a frame that ends where the texts it surrounds end, whatever grows below it.
  std::string stretchTo;

  SystemVariableKind variable = SystemVariableKind::PageNumber;
  CalcKind calc = CalcKind::Sum;  // running calculations
  ResetOn resetOn = ResetOn::Report;
  std::string resetGroup;  // group name when resetOn is Group

  std::shared_ptr<SubReport> subReport;
};

enum class BandKind { Title, PageHeader, ColumnHeader, Detail, PageFooter, Summary, GroupHeader, GroupFooter };

struct Band {
  explicit Band(BandKind k = BandKind::Detail) : kind(k) {}
  BandKind kind;
  double height = 0;
  bool dynamicHeight = false;  // grows with stretching components
  bool visible = true;
  std::vector<Component> components;
};

// A group over the detail records of a section: header before the first record of a value,
// footer after its last.
struct Group {
  std::string name;
  std::string field;  // field of the section's pipeline whose value change starts a new group
  Band header{BandKind::GroupHeader};
  Band footer{BandKind::GroupFooter};
};

// What a report and each subreport print: the detail band once per record of the pipeline, with
// title before and summary after; the column header repeats at the top of every page the section
// runs on.
struct Section {
  std::string pipeline;  // empty: the detail band prints once
  Band title{BandKind::Title};
  Band columnHeader{BandKind::ColumnHeader};
  Band detail{BandKind::Detail};
  Band summary{BandKind::Summary};
  std::vector<Group> groups;
  bool hasTitle = false, hasColumnHeader = false, hasSummary = false;
};

// "PIPELINE.FIELD": a field of the current record of a pipeline.
struct FieldCondition {
  std::string pipeline, field;  // none when field is empty
  bool whenEmpty = false;       // holds when the field is empty, rather than when it is filled
};

struct SubReport {
  Section section;
  // The subreport prints only when this holds (printIf / printUnless in templates): a stamp block
  // only on a stamped document, a "not stamped" mark only on one without its stamp.
  FieldCondition printIf;
};

struct ReportParameter {
  std::string name;
  std::string type = "string";
  std::string value;
};

struct Report {
  std::string name;
  PageSetup page;
  Band pageHeader{BandKind::PageHeader};
  Band pageFooter{BandKind::PageFooter};
  bool hasPageHeader = false, hasPageFooter = false;
  Section body;  // body.pipeline is the report's main pipeline
  std::vector<ReportParameter> parameters;
  std::string sourceFile;  // the template it was loaded from, for messages

  // The component of that name anywhere in the report (bands, groups, subreports), or nullptr.
  Component* findComponent(const std::string& componentName);
  ReportParameter* findParameter(const std::string& parameterName);
};

// A copy that shares nothing changeable with the original: print handlers change components'
// texts and pictures, subreports included.
Report cloneReport(const Report& report);

}  // namespace fe::report
