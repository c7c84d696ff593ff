-- Waits until the charge slip issue_charge_slip() last numbered in this session is on disk: a change of
-- the slip's own register entry (it changes nothing) commits with a wait for the disk, and the log
-- reaches the disk in order, so the slip's earlier commit is there too.
CREATE OR REPLACE FUNCTION public.confirm_charge_slip()
RETURNS void
LANGUAGE sql
SET search_path = inventory, public
AS $$
    UPDATE tbPharmaIssuedNumber SET UserID = UserID
    WHERE Series = 'CS' AND Number = current_setting('rivanta.issued_charge_slip')::hosptext;
$$;
