#pragma once

#include <QString>

namespace tezra {
class MainServices;
} // namespace tezra

namespace tezra::data {
class Recordset;
} // namespace tezra::data

// The rows of an exam that an evaluation starts from: its constants and its keys.
namespace tezra::evaluation {

// The constants phase: selects the index S_NO of sabit and seeks the exam's row. When the
// table is empty or holds no row for the exam, shows the message, runs the command "&Sabit
// bilgiler" and returns false; when the table cannot be read (another program holds the
// database), says that the database is in use and returns false; otherwise the row is current.
bool findExamConstants(MainServices &services, data::Recordset *sabit, const QString &examNo);

// The exam's row of Cevap through its index S_No, or false when the table is empty or has
// none (the caller shows messages::checkKeys()).
bool findExamKeys(data::Recordset *cevap, const QString &examNo);

} // namespace tezra::evaluation
