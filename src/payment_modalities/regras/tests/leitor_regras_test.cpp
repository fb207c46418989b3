// The barcode reader without its port: the settings a stored row gives over the previous ones,
// which port names may be opened, the readings cut from the bytes and where each reading goes.
#include <gtest/gtest.h>

#include <string>

#include "payment_modalities/regras/leitor_regras.h"

namespace {

using modalidade::ConfiguracaoLeitor;
using modalidade::FluxoLeitor;
using modalidade::ParadaLeitor;
using modalidade::ParidadeLeitor;
using text::Variant;

// Takes Variants so that a case can leave a column empty, which must behave differently from a
// value that is not recognised. The port is fixed because it is not what the cases vary.
modalidade::LinhaMapa parametro(Variant velocidade, Variant dados, Variant parada, Variant paridade, Variant fluxo) {
    return {{"PORTA_LEITOR", "/dev/pts/3"},     {"BITS_SEGUNDOS_LEITOR", velocidade}, {"BITS_DADOS_LEITOR", dados},
            {"BITS_PARADA_LEITOR", parada},     {"PARIDADE_LEITOR", paridade},       {"CONTROLE_FLUXO_LEITOR", fluxo}};
}

TEST(LeitorRegras, SettingsRowOverThePreviousSettings) {
    // Differs from the defaults in speed, data bits and flow control, so a case that falls back to
    // the previous settings can be told from one that falls back to the defaults.
    ConfiguracaoLeitor outra;  // what a second opening starts from
    outra.velocidade = 19200;
    outra.bitsDados = 7;
    outra.fluxo = FluxoLeitor::Software;
    const ConfiguracaoLeitor inicial;
    const struct {
        const char* nome;
        // A reference, so inicial and outra are declared before the table and must outlive it. The
        // same row value may give different results over each: 115200 is not taken, leaving 9600
        // over inicial and 19200 over outra.
        const ConfiguracaoLeitor& anterior;
        modalidade::LinhaMapa linha;
        int velocidade, dados;
        ParadaLeitor parada;
        ParidadeLeitor paridade;
        FluxoLeitor fluxo;
    } casos[] = {
        {"all named", inicial, parametro(4800, 7, 1, "Par", "Nenhum"), 4800, 7, ParadaLeitor::Um, ParidadeLeitor::Par,
         FluxoLeitor::Nenhum},
        {"115200 on the first opening", inicial, parametro(115200, 5, 2, "Ímpar", "Hardware"), 9600, 5,
         ParadaLeitor::Dois, ParidadeLeitor::Impar, FluxoLeitor::Hardware},
        {"115200 later", outra, parametro(115200, 9, 0, "Marca", "Xon"), 19200, 7, ParadaLeitor::Dois,
         ParidadeLeitor::Marca, FluxoLeitor::Software},
        {"one and a half, par in lower case", outra, parametro(38400, 8, 1.5, "par", "Software"), 38400, 8,
         ParadaLeitor::UmEMeio, ParidadeLeitor::Espaco, FluxoLeitor::Software},
        {"Nenhum parity, other rates", inicial, parametro(14400, 6, 1, "Nenhum", "software"), 14400, 6,
         ParadaLeitor::Um, ParidadeLeitor::Nenhuma, FluxoLeitor::Hardware},
        {"empty columns", outra, parametro(Variant(), Variant(), Variant(), Variant(), Variant()), 19200, 7,
         ParadaLeitor::Dois, ParidadeLeitor::Espaco, FluxoLeitor::Software},
        {"2400", inicial, parametro(2400, 8, 2, "Impar", "Nenhum"), 2400, 8, ParadaLeitor::Dois,
         ParidadeLeitor::Espaco, FluxoLeitor::Nenhum},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Speed, data bits and flow control keep the previous value when the row's is not
        // accepted: 9 data bits over outra stay 7. Parity does not fall back: names match exactly,
        // so "par", "Impar" without its accent and an empty column all end as Espaco.
        const ConfiguracaoLeitor r = modalidade::ConfiguracaoDoParametro(c.anterior, c.linha);
        EXPECT_EQ(r.porta, "/dev/pts/3");
        EXPECT_EQ(r.velocidade, c.velocidade);
        EXPECT_EQ(r.bitsDados, c.dados);
        EXPECT_EQ(r.parada, c.parada);
        EXPECT_EQ(r.paridade, c.paridade);
        EXPECT_EQ(r.fluxo, c.fluxo);
    }
    // Fixes the default speed that the first-opening case with 115200 relies on.
    EXPECT_EQ(inicial.velocidade, 9600);
}

TEST(LeitorRegras, OnlyNamesOfSerialDevicesAreOpened) {
    const std::vector<modalidade::PortaListada> listadas{{"ttyUSB0", "/dev/ttyUSB0"}, {"ttyS0", "/dev/ttyS0"}};
    // The links the system would follow: one to a listed port, one to a disk.
    const auto destino = [](const std::string& p) -> std::string {
        // A link to a listed port is accepted, but the path returned is its target, /dev/ttyUSB0,
        // and not the link's own name.
        if (p == "/dev/serial/by-id/usb-leitor") return "/dev/ttyUSB0";
        // The link's name lies under /dev like the others. It is refused because the decision
        // rests on the target, which is no listed port.
        if (p == "/dev/leitor-disco") return "/dev/sda";
        return "";
    };
    const struct {
        const char* nome;
        // No value means the name is refused. COM names count from 1 and the system's devices from
        // 0, so COM12 becomes /dev/ttyS11 and COM0 has no device. A terminal under /dev/pts needs
        // a plain number after it but no entry in the list.
        std::optional<std::string> caminho;
    } casos[] = {
        {"COM1", "/dev/ttyS0"},
        {"COM12", "/dev/ttyS11"},
        {"com2", "/dev/ttyS1"},
        {"COM0", std::nullopt},
        {"COM", std::nullopt},
        {"COM1x", std::nullopt},
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/serial/by-id/usb-leitor", "/dev/ttyUSB0"},
        {"/dev/pts/7", "/dev/pts/7"},
        {"/dev/pts/", std::nullopt},
        {"/dev/pts/7/../../sda", std::nullopt},
        {"/dev/pts/ptmx", std::nullopt},
        {"leitor.txt", std::nullopt},
        {"../dev/ttyS0", std::nullopt},
        {"/dev/ttyS0/../sda", std::nullopt},
        {"/dev/sda", std::nullopt},
        {"/dev/leitor-disco", std::nullopt},
        {"/dev//ttyUSB1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(modalidade::CaminhoPortaLeitor(c.nome, listadas, destino), c.caminho);
    }
    // A relative or dotted name is never handed to the link resolver.
    std::vector<std::string> perguntados;
    // Only the last of the four names is well formed and absent from the list, so it alone may
    // reach the resolver. Resolving the others first would let a path with dots or without a root
    // decide what is opened.
    for (const char* n : {"../dev/ttyS0", "/dev/./ttyS0", "leitor.txt", "/dev/ttyS9"})
        modalidade::CaminhoPortaLeitor(n, listadas, [&](const std::string& p) {
            perguntados.push_back(p);
            return std::string();
        });
    EXPECT_EQ(perguntados, std::vector<std::string>{"/dev/ttyS9"});
}

TEST(LeitorRegras, ReadingsEndAtCarriageReturnAndLineFeedAcrossReads) {
    modalidade::PacotesLeitor p;
    using V = std::vector<std::string>;
    // Without an end the bytes wait inside the object, so the same one has to receive successive
    // reads. "8369000" and "0001" join into the single reading "83690000001".
    EXPECT_EQ(p.recebe("8369000"), V{});
    EXPECT_EQ(p.recebe("0001\r"), V{});  // the end split between two reads
    // The first line feed completes the carriage return left from the previous read. The final
    // pair, with nothing before it, still counts as a reading and gives an empty string. Blanks
    // around DEF stay, because cutting them is left to TextoLeitura.
    EXPECT_EQ(p.recebe("\nABC\r\n DEF \r\n\r\n"), (V{"83690000001", "ABC", " DEF ", ""}));
    EXPECT_EQ(p.recebe("A\rB\nC\r\n"), V{"A\rB\nC"});  // a carriage return alone ends nothing
    EXPECT_EQ(p.pendentes(), 0u);
    // A reader that never ends a reading: what waits is dropped once it passes the limit.
    EXPECT_EQ(p.recebe(std::string(modalidade::PacotesLeitor::kLimite, '9')), V{});
    EXPECT_EQ(p.pendentes(), modalidade::PacotesLeitor::kLimite);
    EXPECT_EQ(p.recebe("9"), V{});
    EXPECT_EQ(p.pendentes(), 0u);
    EXPECT_EQ(p.recebe("12\r\n"), V{"12"});
    // Dropped up to a trailing carriage return, which the next read may end.
    EXPECT_EQ(p.recebe(std::string(modalidade::PacotesLeitor::kLimite, '9') + "\r"), V{});
    // The carriage return kept from the dropped bytes joins this line feed and ends an empty
    // reading, so the tail of the lost reading is not glued to "34".
    EXPECT_EQ(p.recebe("\n34\r\n"), (V{"", "34"}));
    // Blanks and control characters around a reading go; inside it they stay.
    EXPECT_EQ(modalidade::TextoLeitura("\x02 8369 0000\t\x03\r"), "8369 0000");
    EXPECT_EQ(modalidade::TextoLeitura(" \x01 "), "");
}

TEST(LeitorRegras, EachPayingBankModalityAndLayoutHasItsEditor) {
    const struct {
        // No bank at all is different from bank 0 or an unlisted bank such as 104, yet all three
        // give no editor, whatever the modality and layout.
        std::optional<long long> banco;
        const char* modalidade;
        // In these cases the layout matters for bank 237 alone: CNAB 240 separates code "11" from
        // the rest, and with another or no layout both share one editor. Elsewhere the bank and,
        // at some banks, code "11" decide.
        const char* leiaute;
        std::optional<std::string> editor;
    } casos[] = {
        {1, "30", "", "edtCodBarBB"},
        {1, "11", "", "edtCodBarBB"},
        {33, "11", "", "edtCodBarraSantanderCtaTriComCodigoBarra"},
        {33, "30", "", "edtCodBarSantander"},
        {33, "", "", "edtCodBarSantander"},
        {41, "11", "", "EdtCodBarraBanrisulCtaTriComCodigoBarra"},
        {41, "31", "", "edtBanrisulCodBarraTT"},
        {237, "11", "CNAB 240", "edtCodBarraBradescoCtaTriComCodigoBarra"},
        {237, "31", "CNAB 240", "edtCodBarBradesco"},
        {237, "11", "CNAB 500", "ed_Codigo_Barra"},
        {237, "31", "", "ed_Codigo_Barra"},
        {341, "11", "", "edtCodBarItau"},
        {356, "30", "", "edtCodBarReal"},
        {399, "30", "", "edtCodBarHSBC"},
        {409, "30", "", "edtCodBarUnb"},
        {422, "11", "", "edtSafraCodBarraTT"},
        {637, "11", "", "EdtCodBarraSofisaCtaTriComCodigoBarra"},
        {637, "30", "", "edtSofisaCodBarraTT"},
        {745, "30", "", "edtCodBarCtb"},
        {756, "11", "", "EdtCodBarraSicoobCtaTriComCodigoBarra"},
        {756, "30", "", "EdtCodBarraSicoob"},
        {104, "30", "", std::nullopt},
        {0, "30", "", std::nullopt},
        {std::nullopt, "11", "CNAB 240", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.banco.value_or(-1)) + "/" + c.modalidade + "/" + c.leiaute);
        EXPECT_EQ(modalidade::EditorDaLeitura(c.banco, c.modalidade, c.leiaute), c.editor);
    }
}

}  // namespace
