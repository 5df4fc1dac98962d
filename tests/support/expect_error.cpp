#include "tests/support/expect_error.h"

namespace fe::test {

::testing::AssertionResult isError(const std::optional<fe::Error>& error, std::string_view kind,
                                   std::initializer_list<std::string_view> mentions, std::string_view secret) {
  if (!error) return ::testing::AssertionFailure() << "no error raised (expected " << kind << ")";
  if (error->kindName() != kind)
    return ::testing::AssertionFailure() << "raised " << error->kindName() << " (expected " << kind
                                         << "): " << error->message();
  for (std::string_view mention : mentions)
    if (error->message().find(mention) == std::string::npos)
      return ::testing::AssertionFailure()
             << "the message does not mention \"" << mention << "\": " << error->message();
  if (!secret.empty() && error->message().find(secret) != std::string::npos)
    return ::testing::AssertionFailure() << "the message repeats \"" << secret << "\": " << error->message();
  return ::testing::AssertionSuccess();
}

}  // namespace fe::test
