-- A charge slip's number on the server: draws the next free number of the dispensing series (the
-- hospital's, or one patient's) and puts it where the posting wrote its provisional mark, in one
-- statement that the workstation sends together with its commit. The series' counter row is then held
-- from the draw to the commit alone, with no round trip to the workstation in between.
-- Draws and formats as the workstation's own road does: the counter moves past each number it answers;
-- a number a stock-card row carries or the issued-number register holds is skipped.
-- With p_confirm_later the transaction commits without waiting for the disk, so that the counter row is
-- let go before the write; the workstation then runs confirm_charge_slip() in the same exchange, whose
-- own commit waits for the disk and so for this commit too (the log is written in order), and only then
-- takes the slip as saved.
CREATE OR REPLACE FUNCTION public.issue_charge_slip(
    p_key text,              -- the patient of a per-patient series; '' for the hospital's
    p_user text,             -- the employee entered in the register
    p_mark text,             -- the provisional mark the document's rows carry
    p_owners text[],         -- staging rows: owner ...
    p_owner_patients text[], -- ... and patient of each owner's rows
    p_lines integer,         -- staging rows expected; fewer found by owner are looked for by the mark alone
    p_request_patients text[], -- patients whose served request lines carry the mark (ChargeSlip, ReferenceNum); NULL: none
    p_log_user text,         -- the user-log line (its text under the mark); NULL: none
    p_log text,
    p_max_draws integer,
    p_confirm_later integer)  -- 1: see above
RETURNS text
LANGUAGE plpgsql
SET search_path = inventory, public
AS $$
DECLARE
    v_key text := btrim(coalesce(p_key, ''), ' ');
    v_series hosptext := CASE WHEN v_key = '' THEN 'CS' ELSE 'CS/' || v_key END;
    v_mark hosptext := p_mark;
    v_counter bigint;
    v_digits text;
    v_number hosptext;
    v_draws integer := 0;
    v_stamped integer := 0;
    v_rows integer;
BEGIN
    LOOP
        INSERT INTO tbPharmaDocumentCounter (Series, Counter) VALUES (v_series, 2)
            ON CONFLICT (Series) DO UPDATE SET Counter = tbPharmaDocumentCounter.Counter + 1
            RETURNING Counter - 1 INTO v_counter;
        v_digits := v_counter::text;
        v_number := CASE WHEN v_key = '' THEN lpad(v_digits, greatest(7, length(v_digits)), '0')
                         ELSE v_key || '-' || lpad(v_digits, greatest(4, length(v_digits)), '0') END;
        INSERT INTO tbPharmaIssuedNumber (Series, Number, UserID, IssuedDate)
            SELECT 'CS', v_number, p_user, getdate()
            WHERE NOT EXISTS (SELECT 1 FROM tbInvStockCard WHERE RefNum = v_number)
            ON CONFLICT DO NOTHING;
        EXIT WHEN FOUND;
        v_draws := v_draws + 1;
        IF v_draws > p_max_draws THEN
            RAISE EXCEPTION 'No free charge slip number was found after % tries.', p_max_draws;
        END IF;
    END LOOP;

    UPDATE tbInvStockCard SET RefNum = v_number WHERE RefNum = v_mark;
    IF p_owners IS NOT NULL THEN
        FOR i IN 1 .. coalesce(array_length(p_owners, 1), 0) LOOP
            UPDATE tbPharmaChargePrint SET RefNum = v_number
                WHERE UserID = p_owners[i]::hosptext AND IdNum = p_owner_patients[i]::hosptext AND RefNum = v_mark;
            GET DIAGNOSTICS v_rows = ROW_COUNT;
            v_stamped := v_stamped + v_rows;
        END LOOP;
        IF v_stamped < p_lines THEN
            UPDATE tbPharmaChargePrint SET RefNum = v_number WHERE RefNum = v_mark;
        END IF;
    END IF;
    IF p_request_patients IS NOT NULL THEN
        UPDATE station.tbNurseCommunicationFile
            SET ChargeSlip = v_number::text,
                ReferenceNum = CASE WHEN ReferenceNum = v_mark THEN v_number ELSE ReferenceNum END
            WHERE IDNum = ANY (p_request_patients::hosptext[]) AND ChargeSlip = p_mark;
    END IF;
    IF p_log IS NOT NULL THEN
        INSERT INTO tbInvUserLog (EmployeeID, Module, LogText, LogDate)
            VALUES (p_log_user, 'Pharmacy', replace(p_log, p_mark, v_number::text), getdate());
    END IF;
    IF p_confirm_later = 1 THEN
        PERFORM set_config('synchronous_commit', 'off', true);
        PERFORM set_config('rivanta.issued_charge_slip', v_number::text, false);
    END IF;
    RETURN v_number::text;
END
$$;
