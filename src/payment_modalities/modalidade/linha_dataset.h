#pragma once
// The current row of a dataset as the modality rules read and change it (the modality screen's
// row, Q_Titulo_Modalidade).
#include "payment_modalities/regras/modalidade_regras.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace modalidade {

class LinhaDataset : public Linha {
public:
    explicit LinhaDataset(db::Dataset& d) : d_(d) {}
    // A column the dataset lacks reads as null.
    text::Variant valor(const std::string& coluna) const override {
        const db::Field* f = d_.findField(coluna);
        return f ? f->value() : text::Variant();
    }
    // A column the row lacks is a fault of the rules: fieldByName says which.
    void define(const std::string& coluna, const text::Variant& v) override { d_.fieldByName(coluna).setValue(v); }

protected:
    db::Dataset& d_;
};

}  // namespace modalidade
