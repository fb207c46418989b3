#pragma once
// The serial barcode reader of the payment-modality screen, without the port: its settings from
// the stored row, the port names that may be opened, the packets cut from the bytes it sends and
// the editor a reading goes to.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modalidade_regras.h"

namespace modalidade {

enum class ParadaLeitor { Um, UmEMeio, Dois };
enum class ParidadeLeitor { Nenhuma, Par, Impar, Marca, Espaco };
enum class FluxoLeitor { Nenhum, Hardware, Software };

// The port's settings; the defaults are those the screen starts with.
struct ConfiguracaoLeitor {
    std::string porta = "COM2";
    int velocidade = 9600;
    int bitsDados = 8;
    ParadaLeitor parada = ParadaLeitor::Um;
    ParidadeLeitor paridade = ParidadeLeitor::Nenhuma;
    FluxoLeitor fluxo = FluxoLeitor::Hardware;
    bool operator==(const ConfiguracaoLeitor&) const = default;
};

// The settings row of KORVA_PCP.PARAMETRO_BALANCA over the previous settings: a rate, data bits
// or flow control that the row does not name keeps the previous one; stop bits and parity always
// take the row's (another value gives two stop bits, space parity). An empty column reads as 0
// or as an empty text.
ConfiguracaoLeitor ConfiguracaoDoParametro(const ConfiguracaoLeitor& anterior, const Linha& parametro);

// A serial port the system lists: its name ("ttyUSB0") and its device path ("/dev/ttyUSB0").
struct PortaListada {
    std::string nome;
    std::string caminho;
};
// The device path to open for a stored port name, or nullopt when the name names no serial
// device: a listed port by name or by path, an absolute link (without "." or ".." steps) whose
// target is a listed port (`destinoLink` gives a link's final target, "" for what is no link),
// "COMn" for /dev/ttyS(n-1), or a pseudo-terminal /dev/pts/N. No other file is ever opened.
std::optional<std::string> CaminhoPortaLeitor(std::string_view nome, const std::vector<PortaListada>& listadas,
                                              const std::function<std::string(const std::string&)>& destinoLink);

// Cuts the readings out of the bytes the port delivers: carriage return and line feed end one.
// Bytes without an end are kept up to kLimite and then dropped, so a reader that never ends a
// reading cannot make the memory grow.
class PacotesLeitor {
public:
    static constexpr std::size_t kLimite = 1024;
    // The readings that `bytes` completes, in order, without their ends.
    std::vector<std::string> recebe(std::string_view bytes);
    void limpa() { pendente_.clear(); }
    std::size_t pendentes() const { return pendente_.size(); }

private:
    std::string pendente_;
};

// The text of a reading: without blanks and control characters at either end.
std::string TextoLeitura(std::string_view pacote);

// The editor of the modality screen that takes a reading, by the row's paying bank, modality and
// the bank's layout; nullopt for a bank the reader does not serve.
std::optional<std::string> EditorDaLeitura(std::optional<long long> banco, std::string_view modalidade,
                                           std::string_view leiautePagfor);
// The box for a reading without a paying bank the reader serves.
extern const char* const kMsgInformeBancoLeitor;
// The box for a port that did not open.
extern const char* const kMsgProblemaLeitor;

}  // namespace modalidade
