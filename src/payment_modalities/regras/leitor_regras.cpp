/*
 * Takes a barcode reader's data from stored settings to the editor that receives a reading,
 * without touching the port itself. ConfiguracaoDoParametro yields the settings, whose port name
 * CaminhoPortaLeitor turns into a device path. Received bytes go through PacotesLeitor::recebe,
 * and a packet through TextoLeitura before it is delivered to the editor named by EditorDaLeitura.
 * The one state kept between calls is the unfinished tail in PacotesLeitor; the other functions
 * work from their arguments and constant tables.
 */
#include "leitor_regras.h"

#include <algorithm>
#include <array>

#include "platform/text/trim.h"

namespace modalidade {

const char* const kMsgInformeBancoLeitor = "Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!";
const char* const kMsgProblemaLeitor =
    "Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no cadastro de "
    "parâmetros ou no botão \"Leitor\" desta Tela!";

namespace {

// A value that is not a number becomes 0, which matches no accepted rate or data-bit count, so
// those settings keep their previous value.
double numeroDe(const text::Variant& v) { return v.isNumber() ? v.toDouble() : 0; }

// Empty text is refused, so "COM" or "/dev/pts/" followed by nothing cannot pass as a numbered
// port.
bool soDigitos(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An absolute path without empty, "." or ".." steps.
bool caminhoDireto(std::string_view p) {
    if (p.size() < 2 || p.front() != '/' || p.back() == '/') return false;
    std::size_t i = 1;
    while (i <= p.size()) {
        // Without another slash find gives npos, and min turns that into the end of the text. For
        // "/dev/tty" the steps are "dev" (1 to 4) and "tty" (5 to 8); then i is 9, past the size
        // of 8, and the loop ends.
        const std::size_t fim = std::min(p.find('/', i), p.size());
        const std::string_view passo = p.substr(i, fim - i);
        if (passo.empty() || passo == "." || passo == "..") return false;
        i = fim + 1;
    }
    return true;
}

// Who takes a reading. The modality and the layout narrow a bank's row; the first row that fits wins.
enum class Modalidade { Qualquer, Tributos, Outra };
enum class Leiaute { Qualquer, Cnab240, Outro };
struct Destino {
    long long banco;
    Modalidade modalidade;
    Leiaute leiaute;
    const char* editor;
};
// The size must equal the number of rows. A larger one would add zeroed rows that match bank 0 and
// hold a null editor. Rows of one bank exclude each other by modality or layout; a broader row
// added for a bank belongs after its narrower ones.
constexpr std::array<Destino, 18> kDestinos{{
    {1, Modalidade::Qualquer, Leiaute::Qualquer, "edtCodBarBB"},
    {33, Modalidade::Tributos, Leiaute::Qualquer, "edtCodBarraSantanderCtaTriComCodigoBarra"},
    {33, Modalidade::Outra, Leiaute::Qualquer, "edtCodBarSantander"},
    {41, Modalidade::Tributos, Leiaute::Qualquer, "EdtCodBarraBanrisulCtaTriComCodigoBarra"},
    {41, Modalidade::Outra, Leiaute::Qualquer, "edtBanrisulCodBarraTT"},
    {237, Modalidade::Tributos, Leiaute::Cnab240, "edtCodBarraBradescoCtaTriComCodigoBarra"},
    {237, Modalidade::Outra, Leiaute::Cnab240, "edtCodBarBradesco"},
    {237, Modalidade::Qualquer, Leiaute::Outro, "ed_Codigo_Barra"},
    {341, Modalidade::Qualquer, Leiaute::Qualquer, "edtCodBarItau"},
    {356, Modalidade::Qualquer, Leiaute::Qualquer, "edtCodBarReal"},
    {399, Modalidade::Qualquer, Leiaute::Qualquer, "edtCodBarHSBC"},
    {409, Modalidade::Qualquer, Leiaute::Qualquer, "edtCodBarUnb"},
    {422, Modalidade::Qualquer, Leiaute::Qualquer, "edtSafraCodBarraTT"},
    {637, Modalidade::Tributos, Leiaute::Qualquer, "EdtCodBarraSofisaCtaTriComCodigoBarra"},
    {637, Modalidade::Outra, Leiaute::Qualquer, "edtSofisaCodBarraTT"},
    {745, Modalidade::Qualquer, Leiaute::Qualquer, "edtCodBarCtb"},
    {756, Modalidade::Tributos, Leiaute::Qualquer, "EdtCodBarraSicoobCtaTriComCodigoBarra"},
    {756, Modalidade::Outra, Leiaute::Qualquer, "EdtCodBarraSicoob"},
}};

}  // namespace

ConfiguracaoLeitor ConfiguracaoDoParametro(const ConfiguracaoLeitor& anterior, const Linha& p) {
    ConfiguracaoLeitor c = anterior;
    // The port is replaced even by an empty text, for which CaminhoPortaLeitor finds no device.
    c.porta = p.texto("PORTA_LEITOR");
    const double velocidade = numeroDe(p.valor("BITS_SEGUNDOS_LEITOR"));
    // Exact matches only: a stored 19200 is taken, while 115200 keeps the previous rate.
    for (int v : {2400, 4800, 9600, 14400, 19200, 38400})
        if (velocidade == v) c.velocidade = v;
    const double dados = numeroDe(p.valor("BITS_DADOS_LEITOR"));
    for (int d : {5, 6, 7, 8})
        if (dados == d) c.bitsDados = d;
    const double parada = numeroDe(p.valor("BITS_PARADA_LEITOR"));
    // Comparing with 1.5 is exact, since a double holds that value without rounding.
    c.parada = parada == 1 ? ParadaLeitor::Um : parada == 1.5 ? ParadaLeitor::UmEMeio : ParadaLeitor::Dois;
    // The texts are compared exactly, as they are stored.
    const std::string paridade = p.texto("PARIDADE_LEITOR");
    // The escaped bytes are the UTF-8 form of "Í", so the match does not depend on how this source
    // is encoded.
    c.paridade = paridade == "Nenhum"         ? ParidadeLeitor::Nenhuma
                 : paridade == "Par"          ? ParidadeLeitor::Par
                 : paridade == "\xC3\x8Dmpar" ? ParidadeLeitor::Impar
                 : paridade == "Marca"        ? ParidadeLeitor::Marca
                                              : ParidadeLeitor::Espaco;
    const std::string fluxo = p.texto("CONTROLE_FLUXO_LEITOR");
    if (fluxo == "Nenhum") c.fluxo = FluxoLeitor::Nenhum;
    else if (fluxo == "Hardware") c.fluxo = FluxoLeitor::Hardware;
    else if (fluxo == "Software") c.fluxo = FluxoLeitor::Software;
    return c;
}

std::optional<std::string> CaminhoPortaLeitor(std::string_view nome, const std::vector<PortaListada>& listadas,
                                              const std::function<std::string(const std::string&)>& destinoLink) {
    if (nome.empty()) return std::nullopt;
    // Listed ports come first, so a device really named like one of the patterns below wins. The
    // answer is its path even when it was given by name.
    for (const PortaListada& p : listadas)
        if (nome == p.nome || nome == p.caminho) return p.caminho;
    // A name of the Windows workstations the settings were typed for.
    if (nome.size() > 3 && nome.size() <= 6 && (nome.substr(0, 3) == "COM" || nome.substr(0, 3) == "com") &&
        soDigitos(nome.substr(3))) {
        // The length test leaves one to three digits, so stoi cannot overflow. "COM10" gives
        // /dev/ttyS9, and "COM0" gives nothing because the numbering starts at 1.
        const int n = std::stoi(std::string(nome.substr(3)));
        if (n >= 1) return "/dev/ttyS" + std::to_string(n - 1);
        return std::nullopt;
    }
    constexpr std::string_view pts = "/dev/pts/";
    // The prefix is compared first: on a shorter name the last substr would throw. One to nine
    // digits are accepted.
    if (nome.substr(0, pts.size()) == pts && nome.size() <= pts.size() + 9 && soDigitos(nome.substr(pts.size())))
        return std::string(nome);
    // The link's target has to be a listed path, and that path is returned rather than the link.
    if (caminhoDireto(nome) && destinoLink) {
        const std::string alvo = destinoLink(std::string(nome));
        if (!alvo.empty())
            for (const PortaListada& p : listadas)
                if (alvo == p.caminho) return p.caminho;
    }
    return std::nullopt;
}

// An end may be split between calls, so new bytes are joined to the tail before searching. "12\r"
// yields nothing; "\n34\r\n5" then yields "12" and "34" and leaves "5" pending.
std::vector<std::string> PacotesLeitor::recebe(std::string_view bytes) {
    std::vector<std::string> pacotes;
    pendente_.append(bytes);
    std::size_t inicio = 0;
    for (std::size_t fim; (fim = pendente_.find("\r\n", inicio)) != std::string::npos; inicio = fim + 2)
        pacotes.emplace_back(pendente_, inicio, fim - inicio);
    // Erased once after the loop, because the offsets used in it refer to the unshortened buffer.
    pendente_.erase(0, inicio);
    // Checked after the finished readings are taken out, so a large block of complete readings is
    // not dropped. A tail of exactly 1024 bytes is kept.
    if (pendente_.size() > kLimite) {
        // A carriage return at the end may be the first half of the next end.
        const bool cr = pendente_.back() == '\r';
        pendente_.clear();
        if (cr) pendente_ = "\r";
    }
    return pacotes;
}

std::string TextoLeitura(std::string_view pacote) { return std::string(text::trim(pacote)); }

std::optional<std::string> EditorDaLeitura(std::optional<long long> banco, std::string_view modalidade,
                                           std::string_view leiautePagfor) {
    if (!banco) return std::nullopt;
    const bool tributos = modalidade == "11";
    const bool cnab240 = leiautePagfor == "CNAB 240";
    // For bank 237, modality "11" with "CNAB 240" stops at the tax editor; with another layout
    // both CNAB rows are skipped and ed_Codigo_Barra is returned whatever the modality.
    for (const Destino& d : kDestinos) {
        if (d.banco != *banco) continue;
        if (d.modalidade == Modalidade::Tributos && !tributos) continue;
        if (d.modalidade == Modalidade::Outra && tributos) continue;
        if (d.leiaute == Leiaute::Cnab240 && !cnab240) continue;
        if (d.leiaute == Leiaute::Outro && cnab240) continue;
        return std::string(d.editor);
    }
    return std::nullopt;
}

}  // namespace modalidade
