#pragma once
// Opening a stored attachment: its bytes written as a copy in the user's private temporary folder
// and the copy handed to the desktop's default handler, never run as a program. Used by the
// title's attachments and by the incoming-invoice attachment list.
#include <QString>
#include <functional>
#include <string>
#include <string_view>

#include "platform/text/variant.h"

namespace payables {

// Hands a copy to the desktop. In production QDesktopServices::openUrl; on the offscreen platform
// (korva-host's headless runs) the request is only recorded, in the application's property
// kAberturasRegistradas, so that a script can check the copy. Its result is ignored.
using Abridor = std::function<void(const QString& caminho)>;
// Installs an opener (an empty one: back to the default) and returns the previous one.
Abridor setAbridor(Abridor abridor);
inline constexpr const char* kAberturasRegistradas = "korvaAberturas";

// Writes the bytes into `pasta` (with its trailing separator) under the stored name's safe form
// (ocorrencia::nomeCopia), mode 0600: a new file renamed over whatever holds that name, so a link
// planted there is replaced, never followed. Returns the copy's path; throws std::runtime_error.
std::string gravaCopiaAnexo(const std::string& pasta, std::string_view nomeArquivo, const text::Blob& bytes);

// Whether the copy is of a type the desktop would run (by its name or its contents).
bool copiaExecutavel(const QString& caminho);

// Writes the copy into DiretorioTemporario() and opens it; a type the desktop would run is not
// handed over, and a box says where the copy was saved.
void abreCopiaAnexo(std::string_view nomeArquivo, const text::Blob& bytes);

// Reads NOME_ARQUIVO and ARQUIVO of a stored attachment by its id and opens it as above.
enum class OrigemAnexo { Titulo, NotaEntrada };
void abreAnexoGravado(OrigemAnexo origem, const text::Variant& id);

}  // namespace payables
