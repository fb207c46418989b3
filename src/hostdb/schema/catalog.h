#pragma once
// The host's objects, one definition per Oracle schema. Each schema's file holds its tables (with
// their keys, foreign keys and indexes), its views and the sequences that draw its keys; later
// subsystems extend the file of the schema they touch.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hostdb::schema {

// A sequence named as the statements write it, and the key column it feeds (for its start value).
struct Sequence {
    const char* oracleName;  // "KORVA_FIN.SQ_CONTRATO_CAMBIO"
    const char* table;       // stored name of the table, "KORVA_FIN__CONTRATO_CAMBIO"
    const char* key;
};

struct SchemaDdl {
    const char* owner;
    const char* tables;  // SQLite script: CREATE TABLE / INDEX / TRIGGER
    const char* views;   // run after every schema's tables exist
    std::span<const Sequence> sequences;
};

const SchemaDdl& korva();
const SchemaDdl& korvaFis();
const SchemaDdl& korvaGer();
const SchemaDdl& korvaFin();
const SchemaDdl& korvaVen();
const SchemaDdl& korvaMat();
const SchemaDdl& korvaRh();
const SchemaDdl& korvaAcad();
const SchemaDdl& korvaPec();
const SchemaDdl& korvaPcp();

// Every schema, in the order its tables are created.
const std::vector<const SchemaDdl*>& all();

// Tables whose rows belong to one session. createSchema stores them in the file (so the dictionary
// lists them); every connection shadows them with TEMP tables of the same name, so that two
// sessions never read or delete each other's rows.
std::string sessionTables(bool temporary);
// Whether SCHEMA.NAME (upper case) is one of those tables.
bool isSessionTable(std::string_view schema, std::string_view name);

}  // namespace hostdb::schema
