#include "generator/required40.h"

#include "common/error.h"
#include "generator/generator_module.h"

namespace fe::generator {
namespace {

struct RequiredAttribute {
  int code;
  size_t segment;
  const char* attribute;  // as the 4.0 schemas name it (use="required")
};

// cfdv40.xsd: Comprobante/@Exportacion, Receptor/@DomicilioFiscalReceptor and
// @RegimenFiscalReceptor, Concepto/@ObjetoImp, Impuestos/Traslados/Traslado/@Base; Pagos20.xsd:
// DoctoRelacionado/@ObjetoImpDR. The optional trailing segment (120's FacAtrAdquirente) is not here.
constexpr RequiredAttribute kRequired40[] = {
    {100, 17, "Exportacion"},
    {130, 6, "DomicilioFiscalReceptor"},
    {130, 7, "RegimenFiscalReceptor"},
    {1000, 10, "ObjetoImp"},
    {2010, 5, "Base"},
    {3303, 11, "ObjetoImpDR"},
};

}  // namespace

void refuseMissingRequired40(int lineIndex, const RecordShape& record, const std::vector<std::string>& segments) {
  for (const RequiredAttribute& required : kRequired40)
    if (required.code == record.code && (required.segment >= segments.size() || segments[required.segment].empty()))
      raise(kind::Exception, format(kMsgRequired40Missing, lineIndex, segments[0].c_str(), required.attribute,
                                    static_cast<int>(required.segment), static_cast<int>(record.segments40)));
}

}  // namespace fe::generator
