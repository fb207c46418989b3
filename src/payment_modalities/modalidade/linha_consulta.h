#pragma once
// The current row of a dataset as the modality rules read and change it, with its state: the
// modality screen hands its row (Q_Titulo_Modalidade) to the clearing this way.
#include "payment_modalities/regras/limpeza_modalidade.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace modalidade {

class LinhaConsulta : public LinhaEstado {
public:
    explicit LinhaConsulta(db::Dataset& d) : d_(d) {}
    text::Variant valor(const std::string& coluna) const override {
        const db::Field* f = d_.findField(coluna);
        return f ? f->value() : text::Variant();
    }
    // A column the row lacks is a fault of the rules' tables: fieldByName says which.
    void define(const std::string& coluna, const text::Variant& v) override { d_.fieldByName(coluna).setValue(v); }
    EstadoLinha estado() const override {
        switch (d_.state()) {
        case db::DatasetState::Insert: return EstadoLinha::Insercao;
        case db::DatasetState::Edit: return EstadoLinha::Edicao;
        case db::DatasetState::Browse:
        case db::DatasetState::Inactive: break;
        }
        return EstadoLinha::Consulta;
    }

private:
    db::Dataset& d_;
};

}  // namespace modalidade
