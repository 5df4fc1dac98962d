#pragma once
// How a stand-in run misbehaves on purpose, for the tests of the clients' recovery paths, and
// what it counts.
#include <atomic>
#include <string>

namespace fe::standin {

struct Behaviour {
  int latencyMilliseconds = 0;      // added before every answer
  std::atomic<int> dropAfterStamp{0};   // this many stamping calls stamp, then lose the connection
  std::atomic<int> stallAfterStamp{0};  // this many stamping calls stamp, then answer nothing for 3 s
  bool refuseTokens = false;        // every session token is refused (FallaSesion)
  std::string rfcProvCertif = "SPR190613I52";
  std::string ecodexIntegrator;     // from the credentials file
  std::string sifeiUser;
  std::string sifeiPassword;
};

// What a finished stamping call does to its connection.
struct AfterStamp {
  bool drop = false;
  int stallMilliseconds = 0;
};

inline AfterStamp takeAfterStamp(Behaviour& behaviour) {
  if (behaviour.dropAfterStamp.fetch_sub(1) > 0) return {true, 0};
  behaviour.dropAfterStamp.fetch_add(1);
  if (behaviour.stallAfterStamp.fetch_sub(1) > 0) return {false, 3000};
  behaviour.stallAfterStamp.fetch_add(1);
  return {};
}

}  // namespace fe::standin
