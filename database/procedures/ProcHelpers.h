/*
 * Shorthands for declaring procedures. Each ParamDef builder sets a name, a type and a size, where
 * only text takes a size and the others get 0. output() marks a parameter whose value goes back to
 * the caller. add() hands a named procedure, with its parameter list and body, to the single
 * db::Procedures registry.
 */
#pragma once
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"

namespace rv::database::procedures {

using db::Connection;
using db::ParamDef;
using db::ParamType;
using db::ProcArgs;
using db::Procedure;
using db::Recordset;

inline ParamDef text(const char* name, int size) { return {QString::fromLatin1(name), ParamType::Text, size, false}; }
inline ParamDef integer(const char* name) { return {QString::fromLatin1(name), ParamType::Int, 0, false}; }
inline ParamDef dbl(const char* name) { return {QString::fromLatin1(name), ParamType::Double, 0, false}; }
inline ParamDef money(const char* name) { return {QString::fromLatin1(name), ParamType::Money, 0, false}; }
inline ParamDef boolean(const char* name) { return {QString::fromLatin1(name), ParamType::Bool, 0, false}; }
inline ParamDef datetime(const char* name) { return {QString::fromLatin1(name), ParamType::DateTime, 0, false}; }
// It takes its argument by value and returns the flagged copy, so it can wrap any builder, as in
// output(text("@IdNum", 10)).
inline ParamDef output(ParamDef p) { p.output = true; return p; }

inline void add(const char* name, std::vector<ParamDef> params, std::function<Recordset(Connection&, ProcArgs&)> body) {
    db::Procedures::instance().add(Procedure{QString::fromLatin1(name), std::move(params), std::move(body)});
}

}  // namespace rv::database::procedures
