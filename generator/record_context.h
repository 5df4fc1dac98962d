#pragma once
// What a record handler works with: the segments of its line (UTF-8), the document root, the
// module flags, and for the records that address "the last" item, that item, fetched by the
// dispatcher before the handler runs.
#include "cfdi_model/document_root.h"
#include "common/error.h"
#include "generator/module_flags.h"

#include <memory>
#include <string>
#include <vector>

namespace fe::generator {

struct RecordContext {
  const std::vector<std::string>& segments;
  const cfdi::IXMLComprobante& comprobante;
  ModuleFlags& flags;
  std::shared_ptr<cfdi::TXMLNode> target;
  int line = 0;  // the line's index, for errors that name it
  // The buyer's addenda pieces, checked, in Windows-1252: the assembly puts them in after the text
  // series (generator/buyer_addenda.h).
  std::vector<std::string>& buyerAddenda;

  // Segment `index`; the dispatcher has checked the count, so a miss is a list-index error.
  const std::string& seg(size_t index) const {
    if (index >= segments.size()) raise(kind::EListError, format("Indice de lista fuera de limites (%zu)", index));
    return segments[index];
  }

  // The item the dispatcher fetched, as the type the record's table entry promises.
  template <class Node>
  std::shared_ptr<Node> targetAs() const {
    auto typed = std::dynamic_pointer_cast<Node>(target);
    if (!typed) raise(kind::Exception, "El registro no recibió el elemento que trabaja");
    return typed;
  }
};

}  // namespace fe::generator
