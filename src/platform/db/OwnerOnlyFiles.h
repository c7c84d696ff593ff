#pragma once

namespace rv::db {

// Makes every file SQLite creates beside a hospital's databases the owner's alone. A journal takes its
// database file's mode, but the super-journal that names the files of a commit over several of them is
// created as the process's umask allows (0644 by default), and a program ended during such a commit
// leaves it behind. Idempotent; call before the first database is opened.
void useOwnerOnlyFiles();

}  // namespace rv::db
