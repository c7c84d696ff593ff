-- Cash credit advices: each credited line also gets a cash credit memo and a stock-card return, so the
-- returned units are back on hand at once.
INSERT INTO tbPharmaSwitch (IDKey, KeyValue, Description) VALUES ('23', 1, 'Cash credit advices post a stock-card return');
