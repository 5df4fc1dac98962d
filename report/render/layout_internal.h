#pragma once
// Shared between the band layout (one band instance into a block of items) and the page flow
// (blocks onto pages). Not part of the library's public face.
#include "report/render/report_layout.h"
#include "report/render/text_shaper.h"

#include <vector>

namespace fe::report::detail {

// One printed band instance: items relative to the block's top-left corner.
struct Block {
  double height = 0;
  std::vector<PageItem> items;
};

// What a band needs while it is laid out: data, handlers, running sums, the page it lands on.
class PrintContext {
 public:
  PrintContext(Report& report, DataProvider& data, const PrintHandlers& handlers, const LayoutOptions& options,
               TextShaper& shaper);

  DataPipeline& pipeline(const std::string& name, const Component* user);
  FieldValue fieldValue(const Component& c);
  void firePrintEvent(Component& c);

  // Running calculations (sum, count, average, minimum, maximum) of data fields, by the component
  // that shows them.
  void addRecord(DataPipeline& pipeline, bool pageLevel);
  void resetSums(ResetOn scope, const std::string& group = "");
  double sum(const Component& c) const;  // the value the component shows, whatever its calculation

  Report& report;
  TextShaper& shaper;
  const LayoutOptions& options;
  int pageNumber = 0;
  std::vector<ClippedLine> clipped;  // every line a box cut off, for the laid-out report

 private:
  [[noreturn]] void fail(const Component* c, const std::string& what) const;

  DataProvider& data_;
  const PrintHandlers& handlers_;
  std::vector<Component*> sums_;
  struct Running {
    double sum = 0, minimum = 0, maximum = 0;
    long count = 0;
  };
  std::map<const Component*, Running> values_;
};

// The part of a band to lay out: components whose design top lies in [fromY, toY), placed relative
// to originY, in a block whose design height is `height`. A band without subreports is one slice;
// a subreport cuts its band into the part above it and the part below it.
struct BandSlice {
  double fromY = 0, toY = 1e300, originY = 0, height = 0;
};

Block layoutBand(Band& band, PrintContext& ctx);
Block layoutBand(Band& band, PrintContext& ctx, const BandSlice& slice);

// Fills the text of an item that waited for the page count, keeping its alignment.
void completePageCount(PageItem& item, int pageNumber, int pageCount, TextShaper& shaper);

}  // namespace fe::report::detail
