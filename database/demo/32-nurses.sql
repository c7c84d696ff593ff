-- The nurse of station 01 who writes its requests and returns, so that the pharmacy's windows and the
-- credit memo name her. She has no password: a nurse does not log on to the pharmacy.
INSERT INTO PASSWORD.tbpasswordmain (EmployeeId, departmentid, Name, LastName, FirstName, Position, Rights,
    Right_Code1, Right_Code2, CheckUserSettings)
VALUES ('N01', '40', 'MARIA SANTOS', 'SANTOS', 'MARIA', 'Staff Nurse', '', '', '', 0);
