// Every class name integrators and the generator rely on exists in the expanded model, and the
// model offers no class beyond them.
#include "cfdi_model/document_root.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>

namespace {

// Naming a class here fails the build when the model does not expand it.
#define X(cls) static_assert(std::is_class_v<cfdi::cls>, #cls);
#include "expected_class_names.inc"
#undef X

std::set<std::string> expectedNames() {
  return {
#define X(cls) #cls,
#include "expected_class_names.inc"
#undef X
  };
}

std::set<std::string> generatedNames() {
  return {
#define X(cls) #cls,
#include "cfdi_class_names.inc"
#undef X
  };
}

TEST(ClassNames, ModelExpandsExactlyTheKnownClasses) {
  auto expected = expectedNames();
  auto generated = generatedNames();
  // 3.3 and its complements, then the 4.0 and Pagos 2.0 additions, then Carta Porte 3.1.
  EXPECT_EQ(expected.size(), 242u + 14u + 38u);
  for (const auto& name : generated) EXPECT_TRUE(expected.count(name)) << "unexpected class " << name;
  for (const auto& name : expected) EXPECT_TRUE(generated.count(name)) << "missing class " << name;
}

}  // namespace
