#pragma once
// The QR image the stand-in hands back for a stamp (Ecodex ObtenerQRTimbrado): `text` encoded by
// libqrencode (level M) and written as a grey-scale PNG with a four-module quiet zone, so that a
// scanner reads it as it would read the provider's.
#include <string>

namespace fe::standin {

// The PNG file's bytes; throws fe::Error when the text does not fit in a QR code.
std::string qrPng(const std::string& text);

}  // namespace fe::standin
