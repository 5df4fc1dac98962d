#pragma once
// Checking that a call raises an fe::Error of a given kind, instead of a try/catch per test.
//
//   EXPECT_TRUE(throwsError([&] { loadTemplate(path); }, kind::ETemplateError, path)) << c.what;
//   EXPECT_TRUE(throwsErrorHiding("s3cret", [&] { parse(url); }, kind::Exception, "no valida"));
//   EXPECT_EQ(errorText([&] { parse(text); }), "EConvertError: ...");
//   EXPECT_EQ(errorMessage(kind::EConvertError, [&] { parse(text); }), "...");
#include "common/error.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace fe::test {

// Whether `error` is of kind `kind`, its message holds each of `mentions` and, when `secret` is
// not empty, does not hold `secret`.
::testing::AssertionResult isError(const std::optional<fe::Error>& error, std::string_view kind,
                                   std::initializer_list<std::string_view> mentions, std::string_view secret = {});

// The fe::Error that `run` raises, or nothing when it returns. Other exceptions pass through.
template <class Run>
std::optional<fe::Error> errorOf(Run&& run) {
  try {
    run();
  } catch (const fe::Error& e) {
    return e;
  }
  return std::nullopt;
}

// "kind: message" of the error `run` raises, or "(no error)".
template <class Run>
std::string errorText(Run&& run) {
  const std::optional<fe::Error> error = errorOf(run);
  return error ? error->kindName() + ": " + error->message() : "(no error)";
}

// The message of the error of kind `kind` that `run` raises; any other outcome fails the test and
// gives "".
template <class Run>
std::string errorMessage(std::string_view kind, Run&& run) {
  const std::optional<fe::Error> error = errorOf(run);
  EXPECT_TRUE(isError(error, kind, {}));
  return error && error->kindName() == kind ? error->message() : std::string();
}

// Succeeds when `run` raises an fe::Error of kind `kind` whose message contains each of `mentions`.
template <class Run, class... Mentions>
::testing::AssertionResult throwsError(Run&& run, std::string_view kind, const Mentions&... mentions) {
  return isError(errorOf(run), kind, {std::string_view(mentions)...});
}

// As throwsError, and the message must not repeat `secret` (a password, a key).
template <class Run, class... Mentions>
::testing::AssertionResult throwsErrorHiding(std::string_view secret, Run&& run, std::string_view kind,
                                             const Mentions&... mentions) {
  return isError(errorOf(run), kind, {std::string_view(mentions)...}, secret);
}

}  // namespace fe::test
