#pragma once
// Transformation: our declarative mapping from a CFDI XML file to a DataPacket (file format in
// docs/transformations.md). Elements and attributes are matched by local name, so namespace
// prefixes do not matter; whatever the file does not map is ignored.
//
//   auto t = Transformation::fromFile(dir + "/CFDI33NimboInvoiceERP.xtr");
//   auto packet = t.run("invoice.xml");   // then dataset.load(packet)
//
// Errors (fe::Error): ETransformError for a missing or invalid transformation file (naming the
// file, and the line for malformed XML) and for a value that cannot be read as its column's
// kind (naming the value, the field and the dataset); EFileError / EDOMParseError for a source
// file that cannot be read or is not well-formed XML (naming the file and line).

#include "report/data/data_packet.h"

#include <memory>
#include <string>
#include <string_view>

namespace fe::report {

struct TransformationPlan;  // parsed form, see transformation_plan.h

class Transformation {
 public:
  // Parsed files are kept for the process while their size and modification time stay the same.
  static Transformation fromFile(const std::string& path);
  static Transformation fromText(std::string_view xml, const std::string& nameForMessages);

  const std::string& datasetName() const;
  const std::string& fileName() const { return fileName_; }

  // Reads the source file and builds its packet.
  std::shared_ptr<const DataPacket> run(const std::string& sourceXmlPath) const;
  // Same on XML text already in memory (tests, benchmarks).
  std::shared_ptr<const DataPacket> runOnText(std::string_view xml, const std::string& nameForMessages) const;

 private:
  explicit Transformation(std::shared_ptr<const TransformationPlan> plan, std::string fileName);
  std::shared_ptr<const TransformationPlan> plan_;
  std::string fileName_;
};

}  // namespace fe::report
