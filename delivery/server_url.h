#pragma once
// A server URL from the settings or the command, taken apart with libcurl's own parser so that
// what we check is what libcurl will connect to. Credentials never ride in a URL (they would show
// in logs and process lists): a URL with a password is refused.
#include <string>

namespace fe::delivery {

struct ServerUrl {
  std::string scheme;  // lower case
  std::string user;    // a user name without password is allowed (sftp://facturas@host)
  std::string host;
  std::string port;    // empty: the scheme's own
  std::string path;    // as written, still URL-encoded, starting with '/'

  // scheme://[user@]host[:port] without the path.
  std::string origin() const;
};

// Throws EDeliveryError naming `setting` for a URL that does not parse, has no host, or holds a
// password; the message never repeats the password.
ServerUrl parseServerUrl(const std::string& url, const std::string& setting);

// `text` with every byte outside the URL's unreserved characters percent-encoded.
std::string percentEncode(const std::string& text);

// A URL path (percent-encoded) as the server's file system sees it.
std::string percentDecode(const std::string& path);

}  // namespace fe::delivery
