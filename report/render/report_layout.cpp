#include "report/render/report_layout.h"

#include "common/error.h"
#include "report/render/block_cutter.h"
#include "report/render/layout_internal.h"
#include "report/render/value_format.h"

#include <algorithm>
#include <optional>

namespace fe::report {
using namespace detail;
namespace {

constexpr double kEpsilon = 0.001;
// A roll page is laid out on this much paper and then cut to what it printed; a longer document
// goes on over further pieces of roll.
constexpr double kRollLength = 100000;  // mm

// Puts blocks onto pages: opens pages with their header (and the column headers of the sections
// still running), closes them with their footer, and cuts blocks taller than what is left.
class PageFlow {
 public:
  PageFlow(Report& report, PrintContext& ctx) : report_(report), ctx_(ctx) {
    const auto& p = report.page;
    pageWidth_ = p.landscape ? p.height : p.width;
    pageHeight_ = p.continuous ? kRollLength : p.landscape ? p.width : p.height;
    bottomLimit_ = pageHeight_ - p.marginBottom - (report.hasPageFooter ? report.pageFooter.height : 0);
  }

  std::vector<std::pair<Band*, double>> repeatedHeaders;  // column headers of running sections

  // Blocks placed between keepTogether() and the matching release() go onto one page when they fit
  // a page: they are held back and, if they would cross the page end, start a new page together.
  // What is taller than a page flows on as usual. Nested requests join the outermost one.
  void keepTogether() { ++keepDepth_; }
  void release() {
    if (--keepDepth_ > 0) return;
    std::vector<Held> held = std::move(held_);
    held_.clear();
    double height = 0;
    for (const Held& h : held) height += h.block.height;
    if (pageOpen_ && pageHasBody_ && height > bottomLimit_ - cursor_ + kEpsilon &&
        height <= bottomLimit_ - bodyTop_ + kEpsilon)
      endPage();
    const auto running = repeatedHeaders;
    for (Held& h : held) {
      repeatedHeaders = std::move(h.headers);  // the column headers that ran when the block was made
      place(std::move(h.block), h.xOffset);
    }
    repeatedHeaders = running;
  }

  void place(Block block, double xOffset) {
    if (keepDepth_ > 0) {
      held_.push_back({std::move(block), xOffset, repeatedHeaders});
      return;
    }
    BlockCutter remaining(std::move(block));
    for (;;) {
      if (!pageOpen_) startPage();
      const double available = bottomLimit_ - cursor_;
      const double height = remaining.remainingHeight();
      if (height <= available + kEpsilon) {
        put(remaining.takeRest(), xOffset);
        cursor_ += height;
        pageHasBody_ = true;
        return;
      }
      // A block that fits a page of its own starts one rather than being cut.
      if (pageHasBody_ && height <= bottomLimit_ - bodyTop_ + kEpsilon) {
        endPage();
        continue;
      }
      double cut = remaining.cutPoint(available);
      if (cut <= kEpsilon) {
        if (pageHasBody_) {
          endPage();
          continue;
        }
        cut = available;  // nothing fits even a fresh page: print what we can rather than loop
      }
      put(remaining.take(cut), xOffset);
      pageHasBody_ = true;
      endPage();
    }
  }

  LaidOutReport finish() {
    if (!pageOpen_ && result_.pages.empty()) startPage();  // a report without data still has its page
    if (pageOpen_) endPage();
    return std::move(result_);
  }

 private:
  void startPage() {
    ++ctx_.pageNumber;
    ctx_.resetSums(ResetOn::Page);
    result_.pages.push_back({pageWidth_, pageHeight_, {}});
    pageOpen_ = true;
    pageHasBody_ = false;
    cursor_ = report_.page.marginTop;
    if (report_.hasPageHeader) {
      Block header = layoutBand(report_.pageHeader, ctx_);
      put(std::move(header.items), 0);
      cursor_ += header.height;
    }
    for (auto& [band, x] : repeatedHeaders) {
      Block header = layoutBand(*band, ctx_);
      put(std::move(header.items), x);
      cursor_ += header.height;
    }
    bodyTop_ = cursor_;
    if (bottomLimit_ - bodyTop_ <= kEpsilon)
      raise(kind::ETemplateError, "La plantilla \"" + report_.sourceFile +
                                      "\": los encabezados y el pie de página no dejan espacio en la página");
  }

  void endPage() {
    const bool roll = report_.page.continuous;
    if (report_.hasPageFooter) {
      if (!roll) cursor_ = bottomLimit_;
      Block footer = layoutBand(report_.pageFooter, ctx_);
      put(std::move(footer.items), 0);
      cursor_ += footer.height;
    }
    if (roll) result_.pages.back().height = cursor_ + report_.page.marginBottom;
    pageOpen_ = false;
  }

  void put(std::vector<PageItem> items, double xOffset) {
    auto& page = result_.pages.back().items;
    for (PageItem& item : items) {
      item.x += report_.page.marginLeft + xOffset;
      item.y += cursor_;
      page.push_back(std::move(item));
    }
  }

  struct Held {
    Block block;
    double xOffset;
    std::vector<std::pair<Band*, double>> headers;
  };

  Report& report_;
  PrintContext& ctx_;
  LaidOutReport result_;
  int keepDepth_ = 0;
  std::vector<Held> held_;
  double pageWidth_ = 0, pageHeight_ = 0, bottomLimit_ = 0;
  double cursor_ = 0, bodyTop_ = 0;
  bool pageOpen_ = false, pageHasBody_ = false;
};

class SectionPrinter {
 public:
  SectionPrinter(PrintContext& ctx, PageFlow& flow) : ctx_(ctx), flow_(flow) {}

  // `nested`: the section is a subreport's, whose records keep their own nested lines with them.
  void run(Section& section, double x, bool nested = false) {
    DataPipeline* pipeline = section.pipeline.empty() ? nullptr : &ctx_.pipeline(section.pipeline, nullptr);
    // A section whose pipeline has no records prints nothing, not even its title.
    if (pipeline && !pipeline->first()) return;
    if (section.hasTitle) placeBand(section.title, x);
    if (section.hasColumnHeader) {
      placeBand(section.columnHeader, x);
      flow_.repeatedHeaders.emplace_back(&section.columnHeader, x);
    }
    const size_t groupCount = section.groups.size();
    std::vector<std::string> groupValues(groupCount);
    bool firstRecord = true;
    do {
      size_t changed = groupCount;
      for (size_t g = 0; g < groupCount && changed == groupCount; ++g) {
        const std::string value = groupValue(section, section.groups[g], pipeline);
        if (firstRecord || value != groupValues[g]) changed = g;
      }
      if (!firstRecord)
        for (size_t g = groupCount; g-- > changed;) placeBand(section.groups[g].footer, x);
      for (size_t g = changed; g < groupCount; ++g) {
        groupValues[g] = groupValue(section, section.groups[g], pipeline);
        ctx_.resetSums(ResetOn::Group, section.groups[g].name);
        placeBand(section.groups[g].header, x);
      }
      if (pipeline) ctx_.addRecord(*pipeline, false);
      // A subreport's record with lines of its own (a concept and its taxes) stays on one page.
      const bool keep = nested && hasSubReports(section.detail);
      if (keep) flow_.keepTogether();
      placeBand(section.detail, x);
      if (keep) flow_.release();
      if (pipeline) ctx_.addRecord(*pipeline, true);
      firstRecord = false;
    } while (pipeline && pipeline->next());
    for (size_t g = groupCount; g-- > 0;) placeBand(section.groups[g].footer, x);
    if (section.hasColumnHeader) flow_.repeatedHeaders.pop_back();
    if (section.hasSummary) placeBand(section.summary, x);
  }

 private:
  static bool hasSubReports(const Band& band) {
    return band.visible && std::any_of(band.components.begin(), band.components.end(), [](const Component& c) {
             return c.kind == ComponentKind::SubReport && c.subReport && c.visible;
           });
  }

  bool holds(const FieldCondition& condition, const Component& sub) {
    if (condition.field.empty()) return true;
    auto value = ctx_.pipeline(condition.pipeline, &sub).field(condition.field);
    if (!value)
      raise(kind::ETemplateError, "La plantilla \"" + ctx_.report.sourceFile + "\", subreporte \"" + sub.name +
                                      "\": el campo \"" + condition.field + "\" no existe en la tabla \"" +
                                      condition.pipeline + "\"");
    return formatValue(*value, "").empty() == condition.whenEmpty;
  }

  std::string groupValue(Section& section, const Group& group, DataPipeline* pipeline) {
    if (!pipeline) return "";
    auto value = pipeline->field(group.field);
    if (!value)
      raise(kind::ETemplateError, "La plantilla \"" + ctx_.report.sourceFile + "\", grupo \"" + group.name +
                                      "\": el campo \"" + group.field + "\" no existe en la tabla \"" +
                                      section.pipeline + "\"");
    return formatValue(*value, "");
  }

  // A band with subreports prints the part above each subreport, then the subreport's records,
  // then goes on below it.
  void placeBand(Band& band, double x) {
    if (!band.visible) return;
    std::vector<Component*> subReports;
    for (auto& c : band.components)
      if (c.kind == ComponentKind::SubReport && c.subReport && c.visible) subReports.push_back(&c);
    std::stable_sort(subReports.begin(), subReports.end(), [](auto* a, auto* b) { return a->y < b->y; });

    BandSlice slice{0, 1e300, 0, band.height};
    for (Component* sub : subReports) {
      slice.toY = sub->y;
      slice.height = std::max(0.0, sub->y - slice.originY);
      flow_.place(layoutBand(band, ctx_, slice), x);
      if (holds(sub->subReport->printIf, *sub)) run(sub->subReport->section, x + sub->x, true);
      slice.fromY = sub->y;
      slice.originY = sub->y + sub->height;
    }
    slice.toY = 1e300;
    slice.height = std::max(0.0, band.height - slice.originY);
    flow_.place(layoutBand(band, ctx_, slice), x);
  }

  PrintContext& ctx_;
  PageFlow& flow_;
};

}  // namespace

LaidOutReport layoutReport(Report& report, DataProvider& data, const PrintHandlers& handlers,
                           const LayoutOptions& options, TextShaper& shaper) {
  PrintContext ctx(report, data, handlers, options, shaper);
  PageFlow flow(report, ctx);
  SectionPrinter(ctx, flow).run(report.body, 0);
  LaidOutReport result = flow.finish();
  result.title = report.name;
  result.clipped = std::move(ctx.clipped);

  // Second pass: now that the page count is known, finish the texts that show it.
  const int pageCount = static_cast<int>(result.pages.size());
  for (int p = 0; p < pageCount; ++p)
    for (auto& item : result.pages[static_cast<size_t>(p)].items)
      if (item.needsPageCount) {
        completePageCount(item, p + 1, pageCount, shaper);
        if (item.textWidth > item.width + 0.001) result.clipped.push_back({item.component, item.text});
      }
  return result;
}

}  // namespace fe::report
