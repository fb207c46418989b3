// The serial barcode reader of the payment-modality screen: the port opened with the stored
// settings at every showing, each reading put into the barcode editor of the paying bank's page,
// the "&Leitor" button's settings dialog and the lamps beside the editors. The port lives in the
// user-interface thread; its bytes arrive through the event loop like any other event.
#include <QBoxLayout>
#include <QFileInfo>
#include <QFormLayout>
#include <QPainter>
#include <QSerialPortInfo>
#include <QSpacerItem>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "linha_dataset.h"
#include "modalidade_leitor.h"
#include "platform/db/errors.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace modalidade {

namespace {

// The bind names here, codigo_empresa and ESTACAO, are the ones AbreLeitorCodBar fills before
// opening the query; renaming one means changing both places.
const char* const kParametroPerifericosSql =
    "SELECT /*PRG #6018 */ * FROM korva_pcp.parametro_balanca WHERE codigo_empresa = :codigo_empresa AND "
    "estacao = :ESTACAO";

// ComLedChange writes one of these two texts into the label beside a lamp.
const char* const kAtivado = "Leitor CodBar ativado";
const char* const kDesativado = "Leitor CodBar desativado";

// The position in each of these three lists is the value of the matching enum: the dialog selects
// an entry by casting the enum to int and casts the chosen index back. "1,5" at position 1, for
// example, returns as ParadaLeitor value 1. Reordering a list, or inserting an entry in the
// middle, would silently change the setting put on the port.
const char* const kParadas[] = {"1", "1,5", "2"};
const char* const kParidades[] = {"Nenhum", "Par", "Ímpar", "Marca", "Espaço"};
const char* const kFluxos[] = {"Nenhum", "Hardware", "Software"};

}  // namespace

// ------------------------------------------------------------------ the lamp

Lampada::Lampada(QWidget* parent, const QString& name) : QWidget(parent), ui::Control(this, "TComLed") {
    ui::declare(this, name);
    setFixedSize(sizeHint());
}

// Setting the state the lamp already has does nothing, so OnChange runs on real changes only. A
// label therefore keeps its starting text until its lamp is first switched on.
void Lampada::liga(bool on) {
    if (on == ligada_) return;
    ligada_ = on;
    update();
    // Fired after ligada_ is updated, because ComLedChange reads ligada() to choose the text.
    fire(OnChange);
}

void Lampada::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(ligada_ ? QColor(0, 200, 0) : QColor(0, 70, 0));
    // Drawn one pixel inside the widget so the outline is not cut off at the edges.
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

// ------------------------------------------------------------------ the settings dialog

TF_ConfiguracaoLeitor::TF_ConfiguracaoLeitor(QObject* owner, const ConfiguracaoLeitor& atual,
                                             const std::vector<std::string>& portas)
    : ui::Form(owner, "TF_ConfiguracaoLeitor"), atual_(atual) {
    setObjectName("F_ConfiguracaoLeitor");
    setWindowTitle(QStringLiteral("Leitor CodBar"));
    setBorderStyle(BorderStyle::Dialog);
    auto* campos = new QFormLayout(this);
    auto combo = [&](const char* nome, const char* legenda, ui::ComboBox::Style estilo) {
        auto* c = new ui::ComboBox(this, nome, "TComboBox", estilo);
        campos->addRow(new ui::Label(this, QString(), QString::fromUtf8(legenda)), c);
        return c;
    };
    cbPorta = combo("cbPorta", "Porta", ui::ComboBox::Style::DropDown);
    for (const std::string& p : portas) cbPorta->addItem(QString::fromStdString(p));
    // Set as text rather than by position, because the configured port may not be among the ports
    // present now.
    cbPorta->setTextSilently(QString::fromStdString(atual.porta));
    cbVelocidade = combo("cbVelocidade", "Bits por segundo", ui::ComboBox::Style::DropDown);
    for (qint32 v : QSerialPortInfo::standardBaudRates()) cbVelocidade->addItem(QString::number(v));
    cbVelocidade->setTextSilently(QString::number(atual.velocidade));
    cbBitsDados = combo("cbBitsDados", "Bits de dados", ui::ComboBox::Style::DropDownList);
    for (int d = 5; d <= 8; ++d) cbBitsDados->addItem(QString::number(d));
    // The list starts at 5 bits, so the position is the bit count minus 5: 8 bits is position 3.
    // configuracao() adds the 5 back.
    cbBitsDados->setItemIndexSilently(atual.bitsDados - 5);
    cbBitsParada = combo("cbBitsParada", "Bits de parada", ui::ComboBox::Style::DropDownList);
    for (const char* s : kParadas) cbBitsParada->addItem(QString::fromUtf8(s));
    cbBitsParada->setItemIndexSilently(static_cast<int>(atual.parada));
    cbParidade = combo("cbParidade", "Paridade", ui::ComboBox::Style::DropDownList);
    for (const char* s : kParidades) cbParidade->addItem(QString::fromUtf8(s));
    cbParidade->setItemIndexSilently(static_cast<int>(atual.paridade));
    cbControleFluxo = combo("cbControleFluxo", "Controle de fluxo", ui::ComboBox::Style::DropDownList);
    for (const char* s : kFluxos) cbControleFluxo->addItem(QString::fromUtf8(s));
    cbControleFluxo->setItemIndexSilently(static_cast<int>(atual.fluxo));
    auto* botoes = new QHBoxLayout;
    B_OK = new ui::Button(this, "B_OK", QStringLiteral("&OK"));
    // ShowModal returns this value, and ConfiguraLeitor reads the controls only when it is mrOk.
    B_OK->ModalResult = ui::mrOk;
    B_Cancela = new ui::Button(this, "B_Cancela", QStringLiteral("&Cancelar"));
    B_Cancela->ModalResult = ui::mrCancel;
    botoes->addStretch(1);
    botoes->addWidget(B_OK);
    botoes->addWidget(B_Cancela);
    campos->addRow(botoes);
}

// Starts from the settings the dialog was opened with, so a control without a usable value keeps
// the earlier setting. The port name is the exception: it is taken as typed, trimmed, even when
// empty.
ConfiguracaoLeitor TF_ConfiguracaoLeitor::configuracao() const {
    ConfiguracaoLeitor c = atual_;
    c.porta = cbPorta->currentText().trimmed().toStdString();
    bool ok = false;
    const int v = cbVelocidade->currentText().trimmed().toInt(&ok);
    // A rate that is not a whole number, does not fit an int, or is zero or negative is ignored:
    // "9600x" leaves the earlier rate in place.
    if (ok && v > 0) c.velocidade = v;
    if (cbBitsDados->currentIndex() >= 0) c.bitsDados = cbBitsDados->currentIndex() + 5;
    if (cbBitsParada->currentIndex() >= 0) c.parada = static_cast<ParadaLeitor>(cbBitsParada->currentIndex());
    if (cbParidade->currentIndex() >= 0) c.paridade = static_cast<ParidadeLeitor>(cbParidade->currentIndex());
    if (cbControleFluxo->currentIndex() >= 0) c.fluxo = static_cast<FluxoLeitor>(cbControleFluxo->currentIndex());
    return c;
}

std::optional<ConfiguracaoLeitor> ConfiguraLeitor(const ConfiguracaoLeitor& atual) {
    std::vector<std::string> portas;
    for (const PortaListada& p : PortasListadas()) portas.push_back(p.caminho);
    // The form has no owner, so both ways out of this function have to destroy it. The settings
    // are copied out first, since the combo boxes go with the form.
    auto* d = ui::create<TF_ConfiguracaoLeitor>(nullptr, atual, portas);
    std::optional<ConfiguracaoLeitor> r;
    try {
        if (d->ShowModal() == ui::mrOk) r = d->configuracao();
    } catch (...) {
        ui::destroy(d);
        throw;
    }
    ui::destroy(d);
    return r;
}

// ------------------------------------------------------------------ the port

void AplicaConfiguracao(QSerialPort& porta, const ConfiguracaoLeitor& c, const std::string& caminho) {
    // Meant for a closed port: QSerialPort keeps these values and applies them when it is opened.
    // The device comes from `caminho`, which the caller has already resolved, and not from
    // c.porta.
    porta.setPortName(QString::fromStdString(caminho));
    porta.setBaudRate(c.velocidade);
    // The cast holds because the QSerialPort::DataBits values are the bit counts themselves, 5 to
    // 8.
    porta.setDataBits(static_cast<QSerialPort::DataBits>(c.bitsDados));
    // Mapped by name because QSerialPort numbers stop bits differently from the dialog: its
    // OneAndHalfStop is 3 and its TwoStop is 2. A plain cast would pick the wrong one.
    porta.setStopBits(c.parada == ParadaLeitor::Um        ? QSerialPort::OneStop
                      : c.parada == ParadaLeitor::UmEMeio ? QSerialPort::OneAndHalfStop
                                                          : QSerialPort::TwoStop);
    // QSerialPort's parity numbers also differ from the dialog's order (it puts space before
    // mark), hence a case for each value. A value outside the enum would leave the port's previous
    // parity in place.
    switch (c.paridade) {
        case ParidadeLeitor::Nenhuma: porta.setParity(QSerialPort::NoParity); break;
        case ParidadeLeitor::Par: porta.setParity(QSerialPort::EvenParity); break;
        case ParidadeLeitor::Impar: porta.setParity(QSerialPort::OddParity); break;
        case ParidadeLeitor::Marca: porta.setParity(QSerialPort::MarkParity); break;
        case ParidadeLeitor::Espaco: porta.setParity(QSerialPort::SpaceParity); break;
    }
    porta.setFlowControl(c.fluxo == FluxoLeitor::Nenhum     ? QSerialPort::NoFlowControl
                         : c.fluxo == FluxoLeitor::Hardware ? QSerialPort::HardwareControl
                                                            : QSerialPort::SoftwareControl);
}

std::vector<PortaListada> PortasListadas() {
    std::vector<PortaListada> r;
    // The system is asked again on every call, so a reader plugged in since the last call is
    // found. On Linux an entry pairs a name such as ttyUSB0 with a location such as /dev/ttyUSB0.
    for (const QSerialPortInfo& i : QSerialPortInfo::availablePorts())
        r.push_back({i.portName().toStdString(), i.systemLocation().toStdString()});
    return r;
}

std::string DestinoLink(const std::string& caminho) {
    const QFileInfo f(QString::fromStdString(caminho));
    // canonicalFilePath follows a chain of links to its end and gives an empty string when the
    // target does not exist, so a dangling link also returns "".
    return f.isSymLink() ? f.canonicalFilePath().toStdString() : std::string();
}

}  // namespace modalidade

// ------------------------------------------------------------------ the screen's reader

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaLeitorCodBar() {
    // Created closed and owned by the screen; AbrePortaLeitor gives it its settings and opens it.
    ComPortLeitor = new QSerialPort(this);
    ComPortLeitor->setObjectName("ComPortLeitor");
    Q_ParametroPerifericos.setName("Q_ParametroPerifericos");
    Q_ParametroPerifericos.setDatabase(DataBase());
    Q_ParametroPerifericos.setSql(modalidade::kParametroPerifericosSql);

    QObject::connect(ComPortLeitor, &QSerialPort::readyRead, this, [this] {
        // The serial line does not respect the limits of a reading: one signal may bring part of a
        // barcode or more than one. The packet buffer takes whatever came, and only the packets it
        // returns are handled, one at a time.
        const QByteArray bytes = ComPortLeitor->readAll();
        for (const std::string& p : ComDataPacketLeitor.recebe(std::string_view(bytes.constData(), bytes.size())))
            ui::guard([&] { ComDataPacketLeitorPacket(ComPortLeitor, p); });
    });
    // A reader unplugged (or its line hung up) closes the port; nothing else changes its state. A
    // hung-up line reads as an error (ResourceError) or, once the kernel has finished the hang-up,
    // as an end of file (ReadError): either way no reading comes any more.
    QObject::connect(ComPortLeitor, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // The isOpen() test leaves a failed open() to AbrePortaLeitor, which throws with the
        // port's error text, and keeps a second error from closing the port again.
        if ((e == QSerialPort::ResourceError || e == QSerialPort::ReadError) && ComPortLeitor->isOpen())
            ui::guard([this] { FechaPortaLeitor(); });
    });
    B_Leitor->OnClick = [this](QObject* s) { B_LeitorClick(s); };

    struct Lugar {
        const char* lampada;
        modalidade::PaginaBanco* pagina;
        const char* subpagina;
        const char* rotulo;
        const char* legenda;
    };
    // Each row names a lamp, its page and sub-page, and the label beside it with its starting
    // text. The page pointers are used without a check, so the pages must be created before this
    // method runs. A label's name is also how ComLedChange finds it, so it must be unique on the
    // screen.
    const Lugar lugares[] = {
        {"ComLed1", TabBradesco, "TabSheet_terceiro", "lblCodBarBrd", modalidade::kDesativado},
        {"ComLed2", TabHSBC, "TabSheet2", "lblCodBarHSBC", "Leitor CodBar"},
        {"ComLed3", TabBrasil, "TabDupBancariaBB", "lblCodBarBrasil", "Leitor CodBar"},
        {"ComLed4", TabReal, "TabDupBancariaReal", "lblCodBarraReal", "Leitor CodBar"},
        {"ComLed5", TabUnibanco, "TabDupBancariaUnb", "lblCodBarraUnb", "Leitor CodBar"},
        {"ComLed6", TabCitibank, "TabDupBancariaCtb", "lblCodBarraCtb", "Leitor CodBar"},
        {"ComLed7", TabItau, "TabDupBancariaItau", "lblCodBarraItau", "Leitor CodBar"},
        {"ComLed8", TabSantander, "TabDupBancariaSantander", "lblCodBarraSantander", "Leitor CodBar"},
        {"ComLed9", TabBradescoCNAB240, "TabDupBancariaBradesco", "Label235", "Leitor CodBar"},
        {"ComLed10", TabBradescoCNAB240, "TabContasTributosComCodigoBarras", "Label263", "Leitor CodBar"},
        {"ComLed11", TabSantander, "TabContasTributosComCodigoBarrasSantander", "Label269", "Leitor CodBar"},
        {"ComLed12", tabSofisa, "tabSofisaTT", "lblSofisaLeitorCodBarraDesativado", "Leitor CodBar"},
        {"ComLed13", tabBanrisul, "tabBanrisulTT", "lblBanrisulLeitorCodBarraDesativado", "Leitor CodBar"},
        {"ComLed14", tabSafra, "tabSafraTitulo", "lblSafraLeitorCodBarraDesativado", "Leitor CodBar"},
        {"ComLedSicoob", TbSSicoob, "TbSDupBancariaSicoob", "LblCodBarSicoob", "Leitor CodBar"},
        {"ComLedCtoSicoob", TbSSicoob, "TbSContasTributosComCodigoBarrasSicoob", "LblCodBarCtoSicoob",
         "Leitor CodBar"},
    };
    for (const Lugar& l : lugares) {
        ui::TabSheet* aba = l.pagina->aba(l.subpagina);
        // A page without that sub-page gets no lamp, and the others are unaffected.
        if (!aba) continue;
        auto* linha = new QWidget(aba);
        auto* h = new QHBoxLayout(linha);
        h->setContentsMargins(0, 0, 0, 0);
        auto* lampada = new modalidade::Lampada(linha, l.lampada);
        auto* rotulo = new ui::Label(linha, l.rotulo, QString::fromUtf8(l.legenda));
        h->addWidget(lampada);
        h->addWidget(rotulo);
        h->addStretch(1);
        // Below what the sub-page holds, above its closing stretch.
        if (auto* v = qobject_cast<QBoxLayout*>(aba->layout())) {
            const int n = v->count();
            // With two widgets and a closing stretch, n is 3 and the row goes in at 2, pushing the
            // stretch down; without the stretch it is appended at n.
            v->insertWidget(n > 0 && v->itemAt(n - 1)->spacerItem() ? n - 1 : n, linha);
        }
        // The label's name travels on the lamp, so one handler can serve all the lamps.
        lampada->setProperty("rotuloLeitor", QString::fromUtf8(l.rotulo));
        lampada->OnChange = [this](QObject* s) { ComLedChange(s); };
        // Plain pointers: the lamps belong to their sub-pages through the Qt parent chain. Opening
        // and closing the port switch the whole list together, since all pages share one port.
        LampadasLeitor.push_back(lampada);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ComLedChange(QObject* sender) {
    auto* lampada = dynamic_cast<modalidade::Lampada*>(sender);
    if (!lampada) return;
    const QString nome = lampada->property("rotuloLeitor").toString();
    // The search covers the whole screen, not just the lamp's row; when no label has that name,
    // nothing happens.
    if (auto* rotulo = findChild<ui::Label*>(nome))
        rotulo->setText(QString::fromUtf8(lampada->ligada() ? modalidade::kAtivado : modalidade::kDesativado));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AbrePortaLeitor() {
    // Expects a closed port, which both callers ensure. The configured name is resolved against
    // the ports present and link targets; failure here or in open() is thrown to the caller, with
    // the lamps not yet switched on.
    const auto caminho =
        modalidade::CaminhoPortaLeitor(ConfiguracaoLeitor.porta, modalidade::PortasListadas(), modalidade::DestinoLink);
    // A name from the database must not pick which file the library opens.
    if (!caminho) throw std::runtime_error("'" + ConfiguracaoLeitor.porta + "' não é uma porta serial");
    modalidade::AplicaConfiguracao(*ComPortLeitor, ConfiguracaoLeitor, *caminho);
    // Drops what is left of a reading cut short in the previous session, which would otherwise be
    // joined to the first new one.
    ComDataPacketLeitor.limpa();
    if (!ComPortLeitor->open(QIODevice::ReadWrite)) throw std::runtime_error(ComPortLeitor->errorString().toStdString());
    for (modalidade::Lampada* l : LampadasLeitor) l->liga(true);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FechaPortaLeitor() {
    // Callers test isOpen() first, because QSerialPort reports an error when a closed port is
    // closed.
    ComPortLeitor->close();
    for (modalidade::Lampada* l : LampadasLeitor) l->liga(false);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AbreLeitorCodBar() {
    try {
        // Closed before the settings are read, so a workstation without a row ends with the port
        // closed and the lamps off, even if the reader was running before.
        if (ComPortLeitor->isOpen()) FechaPortaLeitor();
        // Closed before the parameters change, so that open() runs the query for the current
        // company and workstation.
        Q_ParametroPerifericos.close();
        Q_ParametroPerifericos.paramByName("codigo_empresa").setAsInteger(EmpresaAtual());
        Q_ParametroPerifericos.paramByName("ESTACAO").setAsString(NomeEstacao());
        Q_ParametroPerifericos.open();
        // No settings: no reader at this workstation, and nothing to say.
        if (Q_ParametroPerifericos.isEmpty()) return;
        modalidade::LinhaDataset linha(Q_ParametroPerifericos);
        // Settings chosen in the dialog live only in this member; the next showing passes them
        // through here again together with the stored row.
        ConfiguracaoLeitor = modalidade::ConfiguracaoDoParametro(ConfiguracaoLeitor, linha);
        AbrePortaLeitor();
    } catch (const std::exception&) {
        // A failed query, a name that is no serial port and a port that will not open all end in
        // this one message; the exception's own text is not shown.
        ui::MessageDlg(QString::fromUtf8(modalidade::kMsgProblemaLeitor), ui::MsgType::Error, ui::Buttons::Ok);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_LeitorClick(QObject*) {
    try {
        // The port stays closed while the dialog is up. Afterwards it is reopened either way: with
        // the new settings after OK, with the previous ones after a cancel. A failure shows no
        // message here; the lamps simply stay off.
        if (ComPortLeitor->isOpen()) FechaPortaLeitor();
        if (const auto c = modalidade::ConfiguraLeitor(ConfiguracaoLeitor)) ConfiguracaoLeitor = *c;
        if (!ComPortLeitor->isOpen()) AbrePortaLeitor();
    } catch (const std::exception&) {
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ComDataPacketLeitorPacket(QObject*, const std::string& pacote) {
    const std::string leitura = modalidade::TextoLeitura(pacote);
    // Without an open row there is no bank to choose an editor by, so the reading is dropped
    // without a message.
    if (!MainTable || !MainTable->active()) return;
    const modalidade::LinhaDataset linha(*MainTable);
    // The target depends on the row's bank, its payment modality and the PagFor layout, not on the
    // page the user is looking at.
    const auto editor = modalidade::EditorDaLeitura(linha.numero("CODIGO_BANCO_MODALIDADE"),
                                                    linha.texto("MODALIDADE_PAGAMENTO"), leiaute_pagfor);
    if (!editor) {
        ui::MessageDlg(QString::fromUtf8(modalidade::kMsgInformeBancoLeitor), ui::MsgType::Error, ui::Buttons::Ok);
        return;
    }
    // A page whose editor is not laid out yet takes no reading.
    auto* e = findChild<ui::Edit*>(QString::fromStdString(*editor));
    if (!e) return;
    // Latin-1 turns each byte into exactly one character, so the text has the reading's length
    // whatever bytes arrive.
    const QString texto = QString::fromLatin1(leitura.data(), qsizetype(leitura.size()));
    auto* bound = dynamic_cast<ui::DBEdit*>(e);
    // The row must enter edit mode before the text changes; if it refuses, the reading is dropped
    // and the editor stays as it was.
    if (bound && !bound->link().beginEdit()) return;
    // Whole: the editor's limit is for typing, and its exit must see the reading's real length.
    if (e->maxLength() < texto.size()) e->setMaxLength(int(texto.size()));
    e->setTextSilently(texto);
    // The text was set by code and not typed, so the link has to be told that the editor now
    // differs from its field.
    if (bound) bound->link().setModified();
}
