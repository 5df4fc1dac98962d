#include "services/zip_archive.h"

#include "services/service_error.h"

#include <zlib.h>

#include <cstdint>

namespace fe::services {
namespace {

void put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}
void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xffff);
  put16(out, value >> 16);
}
unsigned get16(std::string_view data, size_t at) {
  return static_cast<unsigned char>(data[at]) | static_cast<unsigned char>(data[at + 1]) << 8;
}
std::uint32_t get32(std::string_view data, size_t at) { return get16(data, at) | std::uint32_t(get16(data, at + 2)) << 16; }

std::string rawDeflate(std::string_view content) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    raise(kind::EOutOfMemory, "No se pudo preparar la compresión ZIP.");
  std::string out(deflateBound(&stream, content.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

[[noreturn]] void badArchive(const std::string& source, const std::string& why) {
  throw ServiceError(Failure::Malformed, "El archivo ZIP de " + source + " no se puede leer: " + why + ".");
}

std::string rawInflate(std::string_view packed, size_t expected, const std::string& source) {
  std::string out(expected, '\0');
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) raise(kind::EOutOfMemory, "No se pudo preparar la descompresión ZIP.");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&stream, Z_FINISH);
  const size_t produced = stream.total_out;
  inflateEnd(&stream);
  if (status != Z_STREAM_END || produced != expected) badArchive(source, "el contenido comprimido está dañado");
  return out;
}

}  // namespace

std::string zipOneFile(std::string_view name, std::string_view content) {
  const std::uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
  const std::string packed = rawDeflate(content);
  auto header = [&](bool central) {
    std::string h;
    put32(h, central ? 0x02014b50 : 0x04034b50);
    if (central) put16(h, 20);  // made by
    put16(h, 20);               // version needed
    put16(h, 0x0800);           // UTF-8 name
    put16(h, 8);                // deflate
    put16(h, 0);                // time
    put16(h, 0x21);             // date: 1980-01-01
    put32(h, crc);
    put32(h, static_cast<std::uint32_t>(packed.size()));
    put32(h, static_cast<std::uint32_t>(content.size()));
    put16(h, static_cast<unsigned>(name.size()));
    put16(h, 0);  // extra
    if (central) {
      put16(h, 0);  // comment
      put16(h, 0);  // disk
      put16(h, 0);  // internal attributes
      put32(h, 0);  // external attributes
      put32(h, 0);  // offset of the local header
    }
    return h + std::string(name);
  };
  std::string zip = header(false) + packed;
  const std::string central = header(true);
  const auto centralAt = static_cast<std::uint32_t>(zip.size());
  zip += central;
  put32(zip, 0x06054b50);
  put16(zip, 0);
  put16(zip, 0);
  put16(zip, 1);
  put16(zip, 1);
  put32(zip, static_cast<std::uint32_t>(central.size()));
  put32(zip, centralAt);
  put16(zip, 0);
  return zip;
}

std::string unzipFirstFile(std::string_view archive, const std::string& source, size_t maxBytes) {
  if (archive.size() < 30 || get32(archive, 0) != 0x04034b50) badArchive(source, "no empieza con un archivo");
  const unsigned flags = get16(archive, 6);
  const unsigned method = get16(archive, 8);
  std::uint32_t crc = get32(archive, 14);
  std::uint32_t packedSize = get32(archive, 18);
  std::uint32_t size = get32(archive, 22);
  const size_t dataAt = 30 + size_t(get16(archive, 26)) + get16(archive, 28);
  if (flags & 0x0001) badArchive(source, "está cifrado");
  if (flags & 0x0008) {
    // Sizes after the data: take them from the central directory's first entry.
    const size_t end = archive.rfind(std::string_view("PK\x05\x06", 4));
    if (end == std::string_view::npos || end + 22 > archive.size()) badArchive(source, "no tiene directorio");
    const size_t central = get32(archive, end + 16);
    if (central + 46 > archive.size() || get32(archive, central) != 0x02014b50) badArchive(source, "directorio dañado");
    crc = get32(archive, central + 16);
    packedSize = get32(archive, central + 20);
    size = get32(archive, central + 24);
  }
  if (dataAt > archive.size() || packedSize > archive.size() - dataAt) badArchive(source, "está incompleto");
  if (size > maxBytes) badArchive(source, "su contenido es demasiado grande");
  const std::string_view packed = archive.substr(dataAt, packedSize);
  std::string content;
  if (method == 0) content = std::string(packed);
  else if (method == 8) content = rawInflate(packed, size, source);
  else badArchive(source, "usa un método de compresión desconocido");
  if (content.size() != size ||
      crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())) != crc)
    badArchive(source, "su contenido no coincide con su CRC");
  return content;
}

}  // namespace fe::services
