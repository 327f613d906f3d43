/*
 * Parses one HTTP/1.x request head from the start of a receive buffer. It finds the blank line
 * that ends the head, checks the size limit, then splits and checks the request line. Header
 * fields are scanned only for connection handling and for any sign of a body. The result is
 * Incomplete, TooLarge, Malformed, or Complete with the bytes consumed, so the caller can erase
 * them and parse the next request in the buffer.
 */
#include "web/http_request.h"

#include <algorithm>
#include <cctype>

namespace bz {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// This also drops a trailing carriage return, so lines split at '\n' lose the '\r' of CRLF.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Only letters, digits and the listed symbols count; empty text is never a token.
bool IsToken(std::string_view text) {
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isalnum(c) ||
           std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
  });
}

}  // namespace

HeadParse ParseRequestHead(std::string_view buffer, size_t max_head_bytes) {
  HeadParse result;
  // Empty lines before a request are allowed (RFC 9112, 2.2).
  size_t start = 0;
  // Leading CRLF pairs are kept out of the head through `start`, but they still count in
  // `consumed`.
  while (start + 1 < buffer.size() && buffer[start] == '\r' && buffer[start + 1] == '\n') {
    start += 2;
  }
  size_t end = buffer.find("\r\n\r\n", start);
  size_t terminator = 4;
  const size_t bare = buffer.find("\n\n", start);
  // A bare-LF blank line ends the head if it comes before any CRLF one.
  if (bare != std::string_view::npos && (end == std::string_view::npos || bare < end)) {
    end = bare;
    terminator = 2;
  }
  if (end == std::string_view::npos) {
    // Without a blank line the head is TooLarge only once the buffer passes the limit; until then,
    // more bytes may still complete it.
    result.status = buffer.size() > max_head_bytes ? HeadStatus::TooLarge : HeadStatus::Incomplete;
    return result;
  }
  if (end + terminator > max_head_bytes) {
    result.status = HeadStatus::TooLarge;
    return result;
  }
  // For "GET / HTTP/1.1\r\n\r\n", end is 14 and consumed is 18.
  result.consumed = end + terminator;
  const std::string_view head = buffer.substr(start, end - start);

  // Every early return below reports Malformed, which means 400.
  result.status = HeadStatus::Malformed;
  // Without a newline, the whole head is the request line.
  const size_t line_end = std::min(head.find('\n'), head.size());
  const std::string_view line = Trim(head.substr(0, line_end));
  const size_t first_space = line.find(' ');
  const size_t last_space = line.rfind(' ');
  // The request line needs two distinct spaces to separate method, target and version.
  if (first_space == std::string_view::npos || last_space == first_space) return result;
  const std::string_view method = line.substr(0, first_space);
  const std::string_view target = line.substr(first_space + 1, last_space - first_space - 1);
  const std::string_view version = line.substr(last_space + 1);
  if (!IsToken(method) || target.empty() || target.find(' ') != std::string_view::npos) {
    return result;
  }
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return result;
  HttpRequest& request = result.request;
  request.method = std::string(method);
  // The query and fragment are cut, so "/api/state?x=1" becomes "/api/state".
  request.target = std::string(target.substr(0, target.find_first_of("?#")));
  // HTTP/1.0 closes by default unless a Connection field says keep-alive.
  request.keep_alive = version == "HTTP/1.1";

  size_t pos = line_end + 1;
  while (pos < head.size()) {
    size_t next = head.find('\n', pos);
    if (next == std::string_view::npos) next = head.size();
    const std::string_view field = head.substr(pos, next - pos);
    pos = next + 1;
    const size_t colon = field.find(':');
    // A field with no colon, or with a name that is not a token (such as a folded line that starts
    // with a space), makes the whole head malformed.
    if (colon == std::string_view::npos || !IsToken(field.substr(0, colon))) return result;
    const std::string name = Lower(field.substr(0, colon));
    const std::string value = Lower(Trim(field.substr(colon + 1)));
    if (name == "connection") {
      if (value.find("keep-alive") != std::string::npos) request.keep_alive = true;
      // This is checked after keep-alive, so a value that names both closes the connection.
      if (value.find("close") != std::string::npos) request.keep_alive = false;
    } else if (name == "content-length") {
      // Any value other than "0" counts as a body; the value is not checked to be a number.
      if (value != "0") request.has_body = true;
    } else if (name == "transfer-encoding") {
      request.has_body = true;
    }
  }
  result.status = HeadStatus::Complete;
  return result;
}

}  // namespace bz
