-- PASSWORD: employees' log-on entries per department. Password holds a salted hash.

CREATE TABLE tbpasswordmain (
    EmployeeId TEXT COLLATE HOSPTEXT NOT NULL, departmentid TEXT COLLATE HOSPTEXT NOT NULL,
    Password TEXT, Name TEXT, LastName TEXT COLLATE HOSPTEXT, FirstName TEXT COLLATE HOSPTEXT,
    Position TEXT, Rights TEXT, Right_Code1 TEXT, Right_Code2 TEXT,
    CheckUserSettings INTEGER DEFAULT 0, Status TEXT DEFAULT 'A',
    PRIMARY KEY (EmployeeId, departmentid)
);
