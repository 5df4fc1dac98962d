#include "common/cfdi_versions.h"

#include <iterator>

namespace fe {

const CfdiVersion* cfdiVersionOf(std::string_view cfdiNamespace, std::string_view version) {
  for (const CfdiVersion& row : kCfdiVersions)
    if (cfdiNamespace == row.cfdiNamespace && version == row.version) return &row;
  return nullptr;
}

const CfdiVersion* cfdiVersionOfNamespace(std::string_view cfdiNamespace) {
  for (const CfdiVersion& row : kCfdiVersions)
    if (cfdiNamespace == row.cfdiNamespace) return &row;
  return nullptr;
}

const CfdiVersion* cfdiVersionNumbered(std::string_view version) {
  for (const CfdiVersion& row : kCfdiVersions)
    if (version == row.version) return &row;
  return nullptr;
}

std::string cfdiVersionList(std::string_view lastJoint) {
  std::string list;
  const size_t count = std::size(kCfdiVersions);
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) list += i + 1 == count ? std::string(lastJoint) : ", ";
    list += kCfdiVersions[i].version;
  }
  return list;
}

}  // namespace fe
