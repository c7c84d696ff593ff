#!/usr/bin/env python3
"""Writes the catalogue's report definitions (Reports/*.rpt) from one description per report.

Reports share a few shapes (a grouped list with subtotals, a summary by day, by month or by item); each
report keeps its own query, title and parameters. Run from the checkout: python3 scripts/report-catalogue.py
"""
import json, os, sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'Reports')

# ---- tables -------------------------------------------------------------------------------------------
TABLES = {
    'card': ('Inventory.dbo.tbInvStockCard', False),
    'items': ('Inventory.dbo.tbInvMaster', False),
    'classes': ('Inventory.dbo.tbInvClassification', False),
    'stock': ('Inventory.dbo.tbInvent', False),
    'locations': ('Inventory.dbo.tbInvLocation', False),
    'lots': ('Inventory.dbo.tbInvLotExpiry', False),
    'unitdose': ('Inventory.dbo.tbPharmaUnitDose', False),
    'comm': ('Inventory.dbo.tbPharmaCommunication', False),
    'cmprint': ('Inventory.dbo.tbPharmaCMPrint', False),
    'cashprint': ('Inventory.dbo.tbPharmaCashPrint', False),
    'chargeprint': ('Inventory.dbo.tbPharmaChargePrint', False),
    'chargedump': ('Inventory.dbo.tbPharmaChargePrintDump', False),
    'packages': ('Inventory.dbo.tbPharmaPackageRequest', False),
    'packagelines': ('Inventory.dbo.tbPharmaPackageRequestDetail', False),
    'cardbuys': ('Inventory.dbo.tbPharmaCardPurchase', False),
    'cardtypes': ('Inventory.dbo.tbPharmaCardType', False),
    'admitted': ('PATIENT_DATA.dbo.tbpatient', True),
    'outpatient': ('PATIENT_DATA.dbo.tbOutPatient', True),
    'master': ('PATIENT_DATA.dbo.tbmaster', True),
    'stations': ('BUILD_FILE.dbo.tbCoStation', True),
    'doctors': ('BUILD_FILE.dbo.tbCoDoctor', True),
    'companies': ('BUILD_FILE.dbo.tbCoCompany', True),
    'notices': ('STATION.dbo.tbNurseDischargeNotice', True),
    'assessment': ('BILLING.dbo.tbCashAssessment', True),
    'employees': ('PASSWORD.dbo.tbpasswordmain', True),
}

# ---- the stock card as the income reports read it ------------------------------------------------------
# A return takes money back whatever sign its row stores: a credit memo and a credit advice store their
# amount positive, a cash replacement's reversal stores it negated. An advice's row carries its net.
RET = "(s.SummaryCode = 'PC' OR COALESCE(s.PostOrReturn, 0) = 2)"
NETX = "(CASE WHEN COALESCE(s.NetAmount, 0) <> 0 THEN s.NetAmount ELSE COALESCE(s.Amount, 0) - COALESCE(s.Discount, 0) END)"
KIND = "(CASE WHEN s.IdNum = 'CASH' THEN 'CASH' WHEN s.InOut = 'O' THEN 'OPD' ELSE 'IPD' END)"
CARD = ("SELECT s.TransDate AS TransDate, SUBSTR(s.TransDate, 1, 10) AS Day, SUBSTR(s.TransDate, 1, 7) AS Month, "
        "COALESCE(s.RefNum, '') AS RefNum, COALESCE(s.IdNum, '') AS IdNum, " + KIND + " AS Kind, "
        "CASE WHEN pm.HospNum IS NULL THEN COALESCE(NULLIF(s.CashName, ''), s.IdNum, '') "
        "ELSE TRIM(COALESCE(pm.LastName, '') || ', ' || COALESCE(pm.FirstName, '')) END AS PatientName, "
        "s.ItemID AS ItemID, TRIM(COALESCE(m.ItemName, s.ItemID)) AS ItemName, COALESCE(c.ItemClassificationName, 'UNCLASSIFIED') AS ClassName, "
        "COALESCE(m.ItemClassificationID, '') AS ClassID, "
        "CASE WHEN " + RET + " THEN -COALESCE(s.Quantity, 0) ELSE COALESCE(s.Quantity, 0) END AS Quantity, "
        "CASE WHEN " + RET + " THEN 0 ELSE COALESCE(s.Amount, 0) END AS Charges, "
        "CASE WHEN " + RET + " THEN ABS(COALESCE(s.Amount, 0)) ELSE 0 END AS Returns, "
        "CASE WHEN " + RET + " THEN -ABS(COALESCE(s.Discount, 0)) ELSE COALESCE(s.Discount, 0) END AS Discount, "
        "CASE WHEN " + RET + " THEN -ABS" + NETX + " ELSE " + NETX + " END AS Net, "
        "CAST(COALESCE(s.Shift, 0) AS TEXT) AS Shift, COALESCE(s.UserID, '') AS UserID, "
        "CAST(COALESCE(s.DispenserCode, 0) AS TEXT) AS Dispenser, COALESCE(s.LocationID, '') AS LocationID, "
        "COALESCE(s.AcctNum, pa.AccountNum, '') AS AcctNum, COALESCE(pa.DoctorID, '') AS DoctorID, "
        "COALESCE(s.Senior, 0) AS Senior, COALESCE(s.RequestByID, '') AS RequestBy, COALESCE(pa.StationID, '') AS StationID, "
        "CASE WHEN " + RET + " THEN 'Returned' ELSE 'Issued' END AS Trans, s.SequenceNumber AS Seq "
        "FROM {card} s LEFT JOIN {items} m ON m.ItemID = s.ItemID "
        "LEFT JOIN {classes} c ON c.ItemClassificationID = m.ItemClassificationID "
        "LEFT JOIN (SELECT IDNum, HospNum, AccountNum, DoctorID, StationID FROM {admitted} "
        "UNION ALL SELECT IDNum, HospNum, AccountNum, DoctorID, '' AS StationID FROM {outpatient}) pa ON pa.IDNum = s.IdNum "
        "LEFT JOIN {master} pm ON pm.HospNum = pa.HospNum "
        "WHERE (s.SummaryCode IN ('PH', 'PC') OR COALESCE(s.PostOrReturn, 0) IN (1, 2))")
CARD_TABLES = ['card', 'items', 'classes', 'admitted', 'outpatient', 'master']


def opt(p, expr):
    """A filter that an empty or "%" value leaves off."""
    return "(COALESCE(CAST($(%s) AS TEXT), '') IN ('', '%%') OR %s)" % (p, expr)


def day_is(p):
    return "x.Day = $(%s:date)" % p


def period(a, b):
    return "x.Day BETWEEN $(%s:date) AND $(%s:date)" % (a, b)


def card_query(where, select='x.*', group=None, order='x.Day, x.PatientName, x.Seq'):
    q = "SELECT %s FROM (%s) x WHERE %s" % (select, CARD, ' AND '.join(where) if where else '1 = 1')
    if group:
        q += ' GROUP BY ' + group
    if order:
        q += ' ORDER BY ' + order
    return q


# ---- parameters ----------------------------------------------------------------------------------------
def P(*names, types=None):
    out = []
    for n in names:
        t = (types or {}).get(n, 'text')
        out.append({'name': n, 'type': t})
    return out


HP = ['HOSPITALNAME', 'HOSPITALADDRESS']

# ---- layout --------------------------------------------------------------------------------------------
MONEY = '#,##0.00'
QTY = '#####0.##'


def col(h, v, w, fmt=None, align=None, total=False):
    return {'h': h, 'v': v, 'w': w, 'fmt': fmt, 'align': align or ('right' if fmt else 'left'), 'total': total}


def money(h, field, w=24):
    return col(h, '{%s}' % field, w, MONEY, total=True)


def qty(h='Qty', field='Quantity', w=16):
    return col(h, '{%s}' % field, w, QTY, total=True)


def text(x, y, w, h, t, **kw):
    d = {'type': 'text', 'x': round(x, 1), 'y': y, 'w': round(w, 1), 'h': h, 'text': t}
    d.update(kw)
    return d


def field(x, y, w, h, v, **kw):
    d = {'type': 'field', 'x': round(x, 1), 'y': y, 'w': round(w, 1), 'h': h, 'value': v}
    d.update(kw)
    return d


def hospital(param_names, v):
    if v in param_names:
        return 'if(%s <> "", %s, {?%s})' % ({'HOSPITALNAME': 'HospitalName', 'HOSPITALADDRESS': 'HospitalAddress'}[v],
                                           {'HOSPITALNAME': 'HospitalName', 'HOSPITALADDRESS': 'HospitalAddress'}[v], v)
    return {'HOSPITALNAME': 'HospitalName', 'HOSPITALADDRESS': 'HospitalAddress'}[v]


def build(name, title, params, query, columns, groups=(), info=(), landscape=False, tables=None, extra=None,
          footer_label='Grand Total', count_label='Lines', size=8, extra_footer=()):
    width = 259.4 if landscape else 195.9
    names = [p['name'] for p in params]
    # columns fill the width: the last text column takes what is left
    fixed = sum(c['w'] for c in columns)
    xs, x = [], 0.0
    for c in columns:
        xs.append(x)
        x += c['w'] + 1
    scale = min(1.0, (width - len(columns) + 1) / fixed) if fixed else 1
    if scale < 1:
        xs, x = [], 0.0
        for c in columns:
            c['w'] = round(c['w'] * scale, 1)
            xs.append(x)
            x += c['w'] + 1
    items = [
        field(0, 0, width, 6, hospital(names, 'HOSPITALNAME'), bold=True, size=12, align='center'),
        field(0, 6, width, 5, hospital(names, 'HOSPITALADDRESS'), align='center'),
        field(0, 12, width, 6, 'upper(Title)', bold=True, size=11, align='center'),
    ]
    y = 19
    for line in info:
        items.append(field(0, y, width, 5, line, align='center'))
        y += 5
    report_header = {'height': y + 2, 'items': items}
    heads = [text(xs[i], 0, c['w'], 5, c['h'], bold=True, **({'align': c['align']} if c['align'] != 'left' else {}))
             for i, c in enumerate(columns)]
    heads.append({'type': 'line', 'x': 0, 'y': 6, 'w': width, 'h': 0})
    page_header = {'height': 7, 'items': heads}
    detail = {'height': 5, 'items': [field(xs[i], 0, c['w'], 5, c['v'], **({'format': c['fmt']} if c['fmt'] else {}),
                                           **({'align': c['align']} if c['align'] != 'left' else {}))
                                     for i, c in enumerate(columns)]}

    def totals(y0, label, bold):
        its = []
        first_total = next((i for i, c in enumerate(columns) if c['total']), len(columns))
        label_w = xs[first_total] - 1 if first_total < len(columns) else width
        its.append(field(0, y0, max(label_w, 20), 5, label, bold=True, align='right' if first_total else 'left'))
        for i, c in enumerate(columns):
            if c['total']:
                agg = c['v']
                inner = agg[1:-1] if agg.startswith('{') and agg.endswith('}') else agg
                its.append(field(xs[i], y0, c['w'], 5, 'sum({%s})' % inner if agg.startswith('{') else 'sum(%s)' % agg,
                                 format=c['fmt'], align='right', bold=bold))
        return its

    gdefs = []
    for level, g in enumerate(groups):
        indent = 2 * level
        gdefs.append({'by': g['by'],
                      'header': {'height': 6, 'items': [field(indent, 0.5, width - indent, 5, g['label'], bold=True)]},
                      'footer': {'height': 7, 'items': [{'type': 'line', 'x': 0, 'y': 0.5, 'w': width, 'h': 0}] +
                                 totals(1, '"Total " & ' + g['label'], False)}})
    rf_items = [{'type': 'line', 'x': 0, 'y': 1, 'w': width, 'h': 0, 'pen': 0.4}] + totals(2, '"%s"' % footer_label, True)
    rf_items.append(field(0, 8, 80, 5, '"%s: " & count()' % count_label, size=7))
    yy = 14
    for lbl, val in extra_footer:
        rf_items.append(field(0, yy, 100, 5, lbl + ' & ' + val))
        yy += 5
    report_footer = {'height': yy + 1, 'items': rf_items}
    page_footer = {'height': 5, 'items': [
        field(0, 0, width / 2, 4, '"Printed " & format(PrintDate, "MM/dd/yyyy hh:mm AP")', size=7),
        field(width / 2, 0, width / 2, 4, '"Page " & PageNumber & " of " & TotalPages', size=7, align='right')]}
    used = tables or CARD_TABLES
    d = {
        'title': title,
        'page': {'paper': 'Letter', **({'orientation': 'landscape'} if landscape else {}), 'margins': [10, 10, 10, 10], 'size': size},
        'parameters': params,
        'tables': [dict({'alias': a, 'location': TABLES[a][0]}, **({'fixed': True} if TABLES[a][1] else {})) for a in used],
        'query': query,
        'bands': {'reportHeader': report_header, 'pageHeader': page_header, 'groups': gdefs, 'detail': detail,
                  'reportFooter': report_footer, 'pageFooter': page_footer},
    }
    if extra:
        d['extra'] = extra
    write(name, d)


WRITTEN = []


def write(name, d):
    WRITTEN.append(name)
    with open(os.path.join(OUT, name), 'w', encoding='utf-8') as f:
        json.dump(d, f, indent=1, ensure_ascii=False)
        f.write('\n')


def fmtdate(p):
    return 'format(date({?%s}), "MM/dd/yyyy")' % p


def period_line(a, b):
    return '"Period: " & %s & " to " & %s' % (fmtdate(a), fmtdate(b))


def day_line(p, label='Report date'):
    return '"%s: " & %s' % (label, fmtdate(p))


def shift_line(p):
    return 'if(isnull({?%s}, "") = "", "All shifts", "Shift: " & {?%s})' % (p, p)


LINE_COLS = [col('Ref. #', '{RefNum}', 24), col('Item', '{ItemName}', 62), qty(), money('Charges', 'Charges', 22),
             money('Returns', 'Returns', 22), money('Discount', 'Discount', 20), money('Net', 'Net', 22)]
SUM_COLS = [qty(), money('Charges', 'Charges', 24), money('Returns', 'Returns', 24), money('Discount', 'Discount', 22),
            money('Net', 'Net', 24)]
SUM_SELECT = ("SUM(x.Quantity) AS Quantity, SUM(x.Charges) AS Charges, SUM(x.Returns) AS Returns, "
              "SUM(x.Discount) AS Discount, SUM(x.Net) AS Net")
PATIENT_GROUP = {'by': '{IdNum}', 'label': '{PatientName} & "  (" & {IdNum} & ")"'}
DAY_GROUP = {'by': '{Day}', 'label': 'format(date({Day}), "MM/dd/yyyy")'}


def kind_is(k):
    return "x.Kind = '%s'" % k


# ---- daily income, detailed and summarized ------------------------------------------------------------
def daily(name, title, dparam, kind, shift=None, location=True, params=None, by_company=False):
    where = [day_is(dparam), kind_is(kind)]
    if location:
        where.append(opt('@LOCATIONID', 'x.LocationID = $(@LOCATIONID)'))
    if shift:
        where.append(opt(shift, 'x.Shift = $(%s)' % shift))
    info = [day_line(dparam)] + ([shift_line(shift)] if shift else [])
    if by_company:
        q = card_query(where, select="x.*, COALESCE(co.Company, 'PERSONAL ACCOUNT') AS Company",
                       order='Company, x.PatientName, x.Seq').replace(
            " FROM (SELECT", " FROM (SELECT", 1)
        q = q.replace(") x WHERE", ") x LEFT JOIN {companies} co ON co.AccountNum = x.AcctNum WHERE", 1)
        build(name, title, params, q, LINE_COLS, groups=[{'by': '{Company}', 'label': '{Company}'}, PATIENT_GROUP],
              info=info, tables=CARD_TABLES + ['companies'])
    else:
        build(name, title, params, card_query(where, order='x.PatientName, x.IdNum, x.Seq'), LINE_COLS,
              groups=[PATIENT_GROUP], info=info)


def daily_summ(name, title, dparam, kind, shift=None, params=None):
    where = [day_is(dparam), kind_is(kind), opt('@LOCATIONID', 'x.LocationID = $(@LOCATIONID)')]
    if shift:
        where.append(opt(shift, 'x.Shift = $(%s)' % shift))
    q = card_query(where, select='x.IdNum AS IdNum, x.PatientName AS PatientName, ' + SUM_SELECT,
                   group='x.IdNum, x.PatientName', order='x.PatientName, x.IdNum')
    build(name, title, params, q, [col('ID No.', '{IdNum}', 26), col('Patient', '{PatientName}', 60)] + SUM_COLS,
          info=[day_line(dparam)] + ([shift_line(shift)] if shift else []), count_label='Patients')


def families():
    DAILY_IN = P('@STRREPORTDATE', '@LOCATIONID', *HP)
    DAILY_OUT = P('@STRTRANSDATE', '@LOCATIONID', *HP)
    SHIFT_IN = P('@STRREPORTDATE', '@LOCATIONID', '@STRSHIFT', *HP)
    SHIFT_OUT = P('@STRTRANSDATE', '@LOCATIONID', '@STRSHIFT', *HP)
    daily('IncomeReport.rpt', 'Daily Income Report (In-Patient)', '@STRREPORTDATE', 'IPD', params=DAILY_IN)
    daily('IncomeReportOPD.rpt', 'Daily Income Report (Out-Patient)', '@STRTRANSDATE', 'OPD', params=DAILY_OUT)
    daily('IncomeReportShift.rpt', 'Daily Income Report Per Shift (In-Patient)', '@STRREPORTDATE', 'IPD', '@STRSHIFT', params=SHIFT_IN)
    daily('IncomeReportShiftOut.rpt', 'Daily Income Report Per Shift', '@STRREPORTDATE', 'IPD', '@STRSHIFT', params=SHIFT_IN)
    daily('IncomeReportOPDShift.rpt', 'Daily Income Report Per Shift (Out-Patient)', '@STRTRANSDATE', 'OPD', '@STRSHIFT', params=SHIFT_OUT)
    daily('IncomeReportOPDXEB.rpt', 'Daily Income Report (Out-Patient)', '@STRTRANSDATE', 'OPD', location=False,
          params=P('@STRTRANSDATE', *HP))
    daily('IncomeReportOPDSis.rpt', "Daily Income Report (Sister's Medicines)", '@STRTRANSDATE', 'OPD', location=False,
          params=P('@STRTRANSDATE', *HP))
    daily('IncomeReport_PerCompany.rpt', 'Daily Income Report by Company Account (In-Patient)', '@STRTRANSDATE', 'IPD',
          location=False, params=P('@STRTRANSDATE'), by_company=True)
    daily('IncomeReportOPD_PerCompany.rpt', 'Daily Income Report by Company Account (Out-Patient)', '@STRTRANSDATE', 'OPD',
          location=False, params=P('@STRTRANSDATE'), by_company=True)
    daily_summ('IncomeReportSumm.rpt', 'Daily Income Report Summarized (In-Patient)', '@STRREPORTDATE', 'IPD', params=DAILY_IN)
    daily_summ('IncomeReportOPDSumm.rpt', 'Daily Income Report Summarized (Out-Patient)', '@STRTRANSDATE', 'OPD', params=DAILY_OUT)
    daily_summ('IncomeReportSummShift.rpt', 'Daily Income Report Per Shift Summarized (In-Patient)', '@STRREPORTDATE', 'IPD',
               '@STRSHIFT', params=SHIFT_IN)
    daily_summ('IncomeReportOPDSummShift.rpt', 'Daily Income Report Per Shift Summarized (Out-Patient)', '@STRTRANSDATE', 'OPD',
               '@STRSHIFT', params=SHIFT_OUT)

    # ---- monthly: detailed (by day, then patient) and summary (one line a day) -------------------------
    MONTHLY = P('@STRSTARTDATE', '@STRENDDATE', '@LOCATIONID', *HP)
    MONTHLY_SHIFT = P('@STRSTARTDATE', '@STRENDDATE', '@STRSHIFT', '@LOCATIONID', *HP)
    NORMAL = P('@STARTDATE', '@STRENDDATE', '@LOCATIONID', *HP)

    def monthly(name, title, kind, params, a, b, shift=None, detailed=True):
        where = [period(a, b), kind_is(kind), opt('@LOCATIONID', 'x.LocationID = $(@LOCATIONID)')]
        if shift:
            where.append(opt(shift, 'x.Shift = $(%s)' % shift))
        info = [period_line(a, b)] + ([shift_line(shift)] if shift else [])
        if detailed:
            q = card_query(where, select='x.Day AS Day, x.IdNum AS IdNum, x.PatientName AS PatientName, ' + SUM_SELECT,
                           group='x.Day, x.IdNum, x.PatientName', order='x.Day, x.PatientName, x.IdNum')
            build(name, title, params, q, [col('ID No.', '{IdNum}', 26), col('Patient', '{PatientName}', 60)] + SUM_COLS,
                  groups=[DAY_GROUP], info=info)
        else:
            q = card_query(where, select='x.Day AS Day, COUNT(DISTINCT x.IdNum) AS Patients, ' + SUM_SELECT,
                           group='x.Day', order='x.Day')
            build(name, title, params, q, [col('Date', 'format(date({Day}), "MM/dd/yyyy")', 30),
                                           col('Patients', '{Patients}', 18, '#####0', total=True)] + SUM_COLS,
                  info=info, count_label='Days')

    monthly('ReportOutPatientMonthlyDetailed.rpt', 'Monthly Income Report Detailed (Out-Patient)', 'OPD', MONTHLY, '@STRSTARTDATE', '@STRENDDATE')
    monthly('ReportOutPatientMonthlyDetailedShift.rpt', 'Monthly Income Report Detailed Per Shift (Out-Patient)', 'OPD', MONTHLY_SHIFT,
            '@STRSTARTDATE', '@STRENDDATE', '@STRSHIFT')
    monthly('ReportOutPatientMonthlySummary.rpt', 'Monthly Income Report Summary (Out-Patient)', 'OPD', MONTHLY, '@STRSTARTDATE',
            '@STRENDDATE', detailed=False)
    monthly('ReportOutPatientMonthlySummaryShift.rpt', 'Monthly Income Report Summary Per Shift (Out-Patient)', 'OPD', MONTHLY_SHIFT,
            '@STRSTARTDATE', '@STRENDDATE', '@STRSHIFT', detailed=False)
    monthly('MonthlyInPatientIncomeReportDetailed.rpt', 'Monthly Income Report Detailed (In-Patient)', 'IPD', MONTHLY, '@STRSTARTDATE', '@STRENDDATE')
    monthly('MonthlyInPatientIncomeReportDetailedShift.rpt', 'Monthly Income Report Detailed Per Shift (In-Patient)', 'IPD', MONTHLY_SHIFT,
            '@STRSTARTDATE', '@STRENDDATE', '@STRSHIFT')
    monthly('MonthlyInPatientIncomeReportSummary.rpt', 'Monthly Income Report Summary (In-Patient)', 'IPD', MONTHLY, '@STRSTARTDATE',
            '@STRENDDATE', detailed=False)
    monthly('MonthlyInPatientIncomeReportSummaryShift.rpt', 'Monthly Income Report Summary Per Shift (In-Patient)', 'IPD', MONTHLY_SHIFT,
            '@STRSTARTDATE', '@STRENDDATE', '@STRSHIFT', detailed=False)
    monthly('ReportOutPatientMonthlySummary_Normal.rpt', 'Income Report by Transaction Date Summary (Out-Patient)', 'OPD', NORMAL,
            '@STARTDATE', '@STRENDDATE', detailed=False)
    monthly('ReportOutPatientMonthlyDetailed_Normal.rpt', 'Income Report by Transaction Date Detailed (Out-Patient)', 'OPD', NORMAL,
            '@STARTDATE', '@STRENDDATE')
    monthly('MonthlyInPatientIncomeReportDetailed_Normal.rpt', 'Income Report by Transaction Date Detailed (In-Patient)', 'IPD', MONTHLY,
            '@STRSTARTDATE', '@STRENDDATE')
    monthly('MonthlyInPatientIncomeReportSummary_Normal.rpt', 'Income Report by Transaction Date Summary (In-Patient)', 'IPD', MONTHLY,
            '@STRSTARTDATE', '@STRENDDATE', detailed=False)

    # ---- by item ---------------------------------------------------------------------------------------
    def by_item(name, title, params, where, info, group_class=False, kinds=None):
        w = list(where) + ([("x.Kind IN (%s)" % ', '.join("'%s'" % k for k in kinds))] if kinds else [])
        sel = 'x.ClassName AS ClassName, x.ItemID AS ItemID, x.ItemName AS ItemName, ' + SUM_SELECT
        q = card_query(w, select=sel, group='x.ClassName, x.ItemID, x.ItemName',
                       order=('x.ClassName, ' if group_class else '') + 'x.ItemName, x.ItemID')
        build(name, title, params, q, [col('Item Code', '{ItemID}', 22), col('Item', '{ItemName}', 66), qty(),
                                       money('Charges', 'Charges'), money('Returns', 'Returns'), money('Net', 'Net')],
              groups=[{'by': '{ClassName}', 'label': '{ClassName}'}] if group_class else [], info=info, count_label='Items')

    by_item('MonthlyIncomeReportPerItem.rpt', 'Monthly Income Report Per Item (In-Patient)', MONTHLY,
            [period('@STRSTARTDATE', '@STRENDDATE'), opt('@LOCATIONID', 'x.LocationID = $(@LOCATIONID)')],
            [period_line('@STRSTARTDATE', '@STRENDDATE')], kinds=['IPD'])
    by_item('MonthlyIncomeReportPerItemOPD.rpt', 'Monthly Income Report Per Item (Out-Patient)', MONTHLY,
            [period('@STRSTARTDATE', '@STRENDDATE'), opt('@LOCATIONID', 'x.LocationID = $(@LOCATIONID)')],
            [period_line('@STRSTARTDATE', '@STRENDDATE')], kinds=['OPD'])
    by_item('ConsumptionReport.rpt', 'Consumption Report', P('@LOCATIONID', '@STARTDATE', '@ENDDATE', '@ITEMCLASSIFICATIONID'),
            [period('@STARTDATE', '@ENDDATE'), opt('@LOCATIONID', 'x.LocationID = $(@LOCATIONID)'),
             opt('@ITEMCLASSIFICATIONID', 'x.ClassID = $(@ITEMCLASSIFICATIONID)')],
            [period_line('@STARTDATE', '@ENDDATE'),
             'if(isnull({?@ITEMCLASSIFICATIONID}, "") = "" or {?@ITEMCLASSIFICATIONID} = "%", "All classifications", "Classification: " & {?@ITEMCLASSIFICATIONID})'],
            group_class=True)
    by_item('ConsumptionofMeds.rpt', 'Consumption of Medicines', P('@CLASSIFICATIONID', '@STARTDATE', '@ENDDATE'),
            [period('@STARTDATE', '@ENDDATE'), opt('@CLASSIFICATIONID', 'x.ClassID = $(@CLASSIFICATIONID)')],
            [period_line('@STARTDATE', '@ENDDATE'),
             'if(isnull({?@CLASSIFICATIONID}, "") = "" or {?@CLASSIFICATIONID} = "%", "All classifications", "Classification: " & {?@CLASSIFICATIONID})'],
            group_class=True)
    by_item('DistributionReportAll.rpt', 'Distribution Report (All Items)', P('@STRSTARTDATE', '@STRENDDATE', '@LOCATIONID', *HP),
            [period('@STRSTARTDATE', '@STRENDDATE'), opt('@LOCATIONID', 'x.LocationID = $(@LOCATIONID)')],
            [period_line('@STRSTARTDATE', '@STRENDDATE')], group_class=True, kinds=['IPD', 'OPD'])
    by_item('ReportConsumptionIssuance_Pharma.rpt', 'CMB/Pharmacy Issuance', P(*HP, '@STARTDATE', '@ENDDATE'),
            [period('@STARTDATE', '@ENDDATE')], [period_line('@STARTDATE', '@ENDDATE')], group_class=True, kinds=['IPD'])

    # ---- tabulated: one column per kind ----------------------------------------------------------------
    def tabulated(name, title, unit):
        sel = ("x.%s AS Unit, SUM(CASE WHEN x.Kind = 'IPD' THEN x.Net ELSE 0 END) AS IPD, "
               "SUM(CASE WHEN x.Kind = 'OPD' THEN x.Net ELSE 0 END) AS OPD, "
               "SUM(CASE WHEN x.Kind = 'CASH' THEN x.Net ELSE 0 END) AS Cash, SUM(x.Net) AS Net") % unit
        q = card_query([period('@STARTDATE', '@ENDDATE')], select=sel, group='x.' + unit, order='x.' + unit)
        label = 'format(date({Unit}), "MM/dd/yyyy")' if unit == 'Day' else '{Unit}'
        build(name, title, P('@STARTDATE', '@ENDDATE', *HP), q,
              [col('Date' if unit == 'Day' else 'Month', label, 40), money('In-Patient', 'IPD', 34), money('Out-Patient', 'OPD', 34),
               money('Cash', 'Cash', 34), money('Total', 'Net', 36)], info=[period_line('@STARTDATE', '@ENDDATE')],
              count_label='Days' if unit == 'Day' else 'Months')

    tabulated('TabulatedIncomeReportDetailed.rpt', 'Tabulated Income Report Detailed', 'Day')
    tabulated('TabulatedIncomeReportSummarized.rpt', 'Tabulated Income Report Summarized', 'Month')

    # ---- income summary by kind and classification --------------------------------------------------------
    def income_summary(name, title):
        sel = "x.Kind AS Kind, x.ClassName AS ClassName, " + SUM_SELECT
        q = card_query([period('@STARTDATE', '@ENDDATE').replace('@STARTDATE', 'STARTDATE').replace('@ENDDATE', 'ENDDATE')],
                       select=sel, group='x.Kind, x.ClassName', order='x.Kind, x.ClassName')
        build(name, title, P('STARTDATE', 'ENDDATE', *HP), q, [col('Classification', '{ClassName}', 70)] + SUM_COLS,
              groups=[{'by': '{Kind}', 'label': 'if({Kind} = "IPD", "IN-PATIENT", if({Kind} = "OPD", "OUT-PATIENT", "CASH SALES"))'}],
              info=[period_line('STARTDATE', 'ENDDATE')], count_label='Classifications')

    income_summary('IncomeSummary.rpt', 'Income Summary Report')
    income_summary('IncomeSummaryNew.rpt', 'Income Summary Report (New Format)')
    income_summary('IncomeStmt.rpt', 'Income Statement')

    # ---- cash sales ------------------------------------------------------------------------------------
    CASH_COLS = [col('Receipt #', '{RefNum}', 24), col('Customer', '{PatientName}', 44), col('Item', '{ItemName}', 50), qty(),
                 money('Amount', 'Charges', 22), money('Discount', 'Discount', 20), money('Net', 'Net', 22)]

    def cash(name, title, params, a, b, shift=None, dispenser=None, summary=False, by_dispenser=False, senior=False,
             day_param=None, user=None):
        where = [kind_is('CASH')]
        where.append(day_is(day_param) if day_param else period(a, b))
        if shift:
            where.append(opt(shift, 'x.Shift = $(%s)' % shift))
        if dispenser:
            where.append(opt(dispenser, 'x.Dispenser = TRIM(CAST($(%s) AS TEXT))' % dispenser))
        if senior:
            where.append('x.Senior = 1')
        if user:
            where.append('x.UserID = $(%s)' % user)
        info = [day_line(day_param) if day_param else period_line(a, b)]
        if shift:
            info.append(shift_line(shift))
        if dispenser:
            info.append('if(isnull({?%s}, "") = "", "All dispensers", "Dispenser: " & {?%s})' % (dispenser, dispenser))
        if summary:
            q = card_query(where, select='x.Day AS Day, COUNT(DISTINCT x.RefNum) AS Receipts, ' + SUM_SELECT, group='x.Day',
                           order='x.Day')
            build(name, title, params, q, [col('Date', 'format(date({Day}), "MM/dd/yyyy")', 30),
                                           col('Receipts', '{Receipts}', 18, '#####0', total=True)] + SUM_COLS,
                  info=info, count_label='Days')
        else:
            groups = [{'by': '{Dispenser}', 'label': '"Dispenser " & {Dispenser}'}] if by_dispenser else []
            groups.append(DAY_GROUP)
            build(name, title, params, card_query(where, order=('x.Dispenser, ' if by_dispenser else '') + 'x.Day, x.RefNum, x.Seq'),
                  CASH_COLS, groups=groups, info=info)

    R29 = P('@STARTDATE', '@ENDDATE', *HP, '@DISPENSERCODE')
    cash('CashDailySales.rpt', 'Pharmacy Cash Sales Income Report', R29, '@STARTDATE', '@ENDDATE', dispenser='@DISPENSERCODE')
    cash('CashDailySalesSI.rpt', 'Pharmacy Cash Sales Income Report (Sales Invoice)', R29, '@STARTDATE', '@ENDDATE', dispenser='@DISPENSERCODE')
    cash('CashDailySalesDispenserSI.rpt', 'Pharmacy Cash Sales Income Report by Dispenser', R29, '@STARTDATE', '@ENDDATE',
         dispenser='@DISPENSERCODE', by_dispenser=True)
    R38 = P('@STARTDATE', '@ENDDATE', '@STRSHIFT', *HP, '@DISPENSERCODE')
    cash('CashDailySalesShift.rpt', 'Pharmacy Cash Sales Income Report Per Shift', R38, '@STARTDATE', '@ENDDATE', '@STRSHIFT', '@DISPENSERCODE')
    cash('CashDailySalesShiftSI.rpt', 'Pharmacy Cash Sales Income Report Per Shift (Sales Invoice)', R38, '@STARTDATE', '@ENDDATE',
         '@STRSHIFT', '@DISPENSERCODE')
    cash('CashDailySalesShiftDispenserSI.rpt', 'Pharmacy Cash Sales Income Report Per Shift by Dispenser', R38, '@STARTDATE', '@ENDDATE',
         '@STRSHIFT', '@DISPENSERCODE', by_dispenser=True)
    R48 = P('@STARTDATE', '@ENDDATE', *HP, '@DISPENSERCODE', '@STRSHIFT')
    cash('CashDailySalesSummary.rpt', 'Pharmacy Cash Sales Income Report (Summary)', R48, '@STARTDATE', '@ENDDATE', '@STRSHIFT',
         '@DISPENSERCODE', summary=True)
    cash('CashDailySalesSummarySI.rpt', 'Pharmacy Cash Sales Income Report (Summary, Sales Invoice)', R48, '@STARTDATE', '@ENDDATE',
         '@STRSHIFT', '@DISPENSERCODE', summary=True)
    cash('CashDailySalesSummaryShiftSI.rpt', 'Pharmacy Cash Sales Income Report (Summary Per Shift)', R48, '@STARTDATE', '@ENDDATE',
         '@STRSHIFT', '@DISPENSERCODE', summary=True)
    cash('CashDailySalesSummaryDispenserSI.rpt', 'Pharmacy Cash Sales Income Report (Summary by Dispenser)', R48, '@STARTDATE',
         '@ENDDATE', '@STRSHIFT', '@DISPENSERCODE', summary=True)
    R50 = P('@STARTDATE', '@REPORTENDDATE', *HP)
    cash('CashdailySales_Normal.rpt', 'Cash Income Report by Transaction Date', R50, '@STARTDATE', '@REPORTENDDATE')
    cash('CashDailySalesSummary_Normal.rpt', 'Cash Income Report by Transaction Date (Summary)', R50, '@STARTDATE', '@REPORTENDDATE',
         summary=True)
    cash('CashDailyIncome.rpt', 'Cash Daily Income Report', P('@STRREPORTDATE', *HP), None, None, day_param='@STRREPORTDATE')
    cash('MonthlyCashReport.rpt', 'Monthly Cash Income Report', P('@StartDate', '@EndDate', *HP), '@StartDate', '@EndDate',
         summary=True)
    cash('ReportCashPharmacyWithDiscount.rpt', 'Cash Pharmacy Discount', P('@StartDate', '@EndDate'), '@StartDate', '@EndDate')
    cash('Pharma_SCReport.rpt', 'Senior Citizen Logbook (Cash Transactions)', P('@STARTDATE', '@ENDDATE', *HP), '@STARTDATE',
         '@ENDDATE', senior=True)
    cash('DailyCreditSalesReport.rpt', 'Daily Credit Sales Report', P(*HP, '@STARTDATE', '@ENDDATE', '@SHIFT'), '@STARTDATE',
         '@ENDDATE', shift='@SHIFT')
    # the encoder's own cash sales of one day: its parameters keep the file's spelling
    q = card_query([kind_is('CASH'), day_is('ReportDate'),
                    'x.UserID IN (SELECT e.EmployeeId FROM {employees} e WHERE e.Name = $(UserName))'], order='x.RefNum, x.Seq')
    build('Cashdailyincomeuserid.rpt', 'Pharmacy Cash Sales Income Report (Encoder)', P('ReportDate', 'UserName'), q, CASH_COLS,
          info=[day_line('ReportDate'), '"Encoder: " & isnull({?UserName}, "")'], tables=CARD_TABLES + ['employees'])

    # summary of in-patient, out-patient and cash by day
    q = card_query([period('@STARTDATE', '@ENDDATE')], select="x.Day AS Day, x.Kind AS Kind, " + SUM_SELECT,
                   group='x.Day, x.Kind', order='x.Day, x.Kind')
    build('SummarySalesLog.rpt', 'Summary of IPD/OPD/Sales', P('@STARTDATE', '@ENDDATE', *HP), q,
          [col('Kind', 'if({Kind} = "IPD", "In-Patient", if({Kind} = "OPD", "Out-Patient", "Cash Sales"))', 40)] + SUM_COLS,
          groups=[DAY_GROUP], info=[period_line('@STARTDATE', '@ENDDATE')])
    # daily output by shift
    q = card_query([period('@STARTDATE', '@ENDDATE')], select="x.Day AS Day, x.Shift AS Shift, " + SUM_SELECT,
                   group='x.Day, x.Shift', order='x.Day, x.Shift')
    build('ReportPharmacyTotalDailyOutput_Pharma.rpt', 'CMB/Pharmacy Total Daily Output By Shift', P(*HP, '@STARTDATE', '@ENDDATE'), q,
          [col('Shift', '{Shift}', 30)] + SUM_COLS, groups=[DAY_GROUP], info=[period_line('@STARTDATE', '@ENDDATE')])
    # e-cart income
    build('EcartIncomeReport.rpt', 'Emergency Cart Income Report', P('@LOCATIONID', '@STARTDATE', '@ENDDATE', *HP, '@PATIENTYPE'),
          card_query([period('@STARTDATE', '@ENDDATE'), opt('@LOCATIONID', 'x.LocationID = $(@LOCATIONID)'),
                      "(COALESCE(CAST($(@PATIENTYPE) AS TEXT), 'ALL') IN ('', 'ALL') OR x.Kind = $(@PATIENTYPE))", "x.Kind <> 'CASH'"],
                     order='x.PatientName, x.IdNum, x.Seq'),
          LINE_COLS, groups=[PATIENT_GROUP],
          info=[period_line('@STARTDATE', '@ENDDATE'), '"Patients: " & isnull({?@PATIENTYPE}, "ALL")'])
    # e-cart type filter, credit sales, BEXTAL: in or out by a number
    build('PharmaIncomeReport_BEXTAL.rpt', 'Pharmacy Income Report', P(*HP, '@STARTDATE', '@ENDDATE', '@INOROUT'),
          card_query([period('@STARTDATE', '@ENDDATE'),
                      "x.Kind = CASE WHEN $(@INOROUT:number) = 0 THEN 'OPD' ELSE 'IPD' END"], order='x.PatientName, x.IdNum, x.Seq'),
          LINE_COLS, groups=[PATIENT_GROUP],
          info=[period_line('@STARTDATE', '@ENDDATE'), 'if({?@INOROUT} = 0, "Out-Patients", "In-Patients")'])
    # ---- distribution, dispensing, consumption ---------------------------------------------------------
    DIST = P('@STRSTARTDATE', '@STRENDDATE', '@STRITEMID', 'DRUGNAME', 'ONHAND', '@LOCATIONID', *HP)
    for name, title, doctor in (('DistributionReport.rpt', 'Drug Distribution Report', False),
                                ('DistributionReportLogbook.rpt', 'Drug Distribution Logbook', True)):
        cols = [col('Date', 'format({TransDate}, "MM/dd/yyyy hh:mm AP")', 34), col('Ref. #', '{RefNum}', 24),
                col('Patient', '{PatientName}', 56)]
        if doctor:
            cols.append(col('Requested by', '{RequestBy}', 24))
        cols += [col('Trans.', '{Trans}', 18), qty()]
        build(name, title, DIST,
              card_query([period('@STRSTARTDATE', '@STRENDDATE'), opt('@STRITEMID', 'x.ItemID = $(@STRITEMID)'),
                          opt('@LOCATIONID', 'x.LocationID = $(@LOCATIONID)')], order='x.ItemName, x.Day, x.Seq'),
              cols, groups=[{'by': '{ItemID}', 'label': '{ItemName} & "  (" & {ItemID} & ")"'}],
              info=[period_line('@STRSTARTDATE', '@STRENDDATE'),
                    'if(isnull({?@STRITEMID}, "") = "", "All items", "Item: " & {?@STRITEMID} & " " & isnull({?DRUGNAME}, "") & "   Stock on hand: " & isnull({?ONHAND}, ""))',
                    '"Location: " & isnull({?@LOCATIONID}, "")'])
    build('DrugConsumptionReportWUF.rpt', 'Drug Consumption Report', P('@ITEMID', '@STARTDATE', '@ENDDATE', *HP),
          card_query([period('@STARTDATE', '@ENDDATE'), opt('@ITEMID', 'x.ItemID = $(@ITEMID)')], order='x.ItemName, x.Day, x.Seq'),
          [col('Date', 'format({TransDate}, "MM/dd/yyyy hh:mm AP")', 34), col('Ref. #', '{RefNum}', 24),
           col('Patient', '{PatientName}', 60), col('Trans.', '{Trans}', 18), qty(), money('Net', 'Net')],
          groups=[{'by': '{ItemID}', 'label': '{ItemName} & "  (" & {ItemID} & ")"'}],
          info=[period_line('@STARTDATE', '@ENDDATE'), 'if(isnull({?@ITEMID}, "") = "", "All items", "Item: " & {?@ITEMID})'])
    DISP_COLS = [col('Date', 'format({TransDate}, "MM/dd/yyyy hh:mm AP")', 34), col('Ref. #', '{RefNum}', 22),
                 col('Patient', '{PatientName}', 46), col('Item', '{ItemName}', 46), qty(), money('Net', 'Net', 22)]
    build('PostedByDispenser.rpt', 'List of Posted Medicines by Dispenser', P('@STRDISPENSERCODE', '@STRTRANSDATE', *HP, '@SHIFT'),
          card_query([day_is('@STRTRANSDATE'), opt('@STRDISPENSERCODE', '(x.UserID = $(@STRDISPENSERCODE) OR x.Dispenser = $(@STRDISPENSERCODE))'),
                      opt('@SHIFT', 'x.Shift = $(@SHIFT)')], order='x.Seq'),
          DISP_COLS, info=[day_line('@STRTRANSDATE'), '"Dispenser: " & isnull({?@STRDISPENSERCODE}, "")', shift_line('@SHIFT')])
    build('DrugDistributionReport_User.rpt', 'Distribution Report by Dispenser', P('@USERID', *HP, '@SHIFT', '@STRSTARTDATE', '@STRENDDATE'),
          card_query([period('@STRSTARTDATE', '@STRENDDATE'), opt('@USERID', '(x.UserID = $(@USERID) OR x.Dispenser = $(@USERID))'),
                      opt('@SHIFT', 'x.Shift = $(@SHIFT)')], order='x.Day, x.Seq'),
          DISP_COLS, groups=[DAY_GROUP],
          info=[period_line('@STRSTARTDATE', '@STRENDDATE'), '"Dispenser: " & isnull({?@USERID}, "")', shift_line('@SHIFT')])
    # doctors
    doc = ("LEFT JOIN {doctors} d ON d.DoctorID = x.DoctorID WHERE")
    q = card_query([period('@STARTDATE', '@ENDDATE'), "x.Kind <> 'CASH'"],
                   select="COALESCE(TRIM(d.LastName || ', ' || d.FirstName), 'NO DOCTOR') AS Doctor, x.ItemID AS ItemID, "
                          "x.ItemName AS ItemName, " + SUM_SELECT,
                   group="COALESCE(TRIM(d.LastName || ', ' || d.FirstName), 'NO DOCTOR'), x.ItemID, x.ItemName",
                   order='Doctor, x.ItemName').replace(') x WHERE', ') x ' + doc, 1)
    build('ReportDrugConsumptionPerMonthDoctor.rpt', "Doctors' Patient Drug Consumption", P('@STARTDATE', '@ENDDATE', *HP), q,
          [col('Item', '{ItemName}', 80), qty(), money('Charges', 'Charges'), money('Returns', 'Returns'), money('Net', 'Net')],
          groups=[{'by': '{Doctor}', 'label': '"Dr. " & {Doctor}'}], info=[period_line('@STARTDATE', '@ENDDATE')],
          tables=CARD_TABLES + ['doctors'])
    # antibiotics and first doses
    build('AntibioticMonitoringReport.rpt', 'Antibiotic Monitoring Report', P('@STARTDATE', '@ENDDATE', *HP),
          card_query([period('@STARTDATE', '@ENDDATE'), "UPPER(x.ClassName) LIKE '%ANTIBIOTIC%'"], order='x.PatientName, x.IdNum, x.Seq'),
          [col('Date', 'format({TransDate}, "MM/dd/yyyy hh:mm AP")', 34), col('Ref. #', '{RefNum}', 24), col('Item', '{ItemName}', 70),
           col('Trans.', '{Trans}', 18), qty()], groups=[PATIENT_GROUP], info=[period_line('@STARTDATE', '@ENDDATE')])
    first = ("NOT EXISTS (SELECT 1 FROM {card} e WHERE e.IdNum = x.IdNum AND e.ItemID = x.ItemID AND e.SummaryCode = 'PH' "
             "AND e.SequenceNumber < x.Seq)")
    build('FirstDoseIssuancesReport.rpt', 'First Dose Issuances Report', P(*HP, '@STARTDATE', '@ENDDATE'),
          card_query([period('@STARTDATE', '@ENDDATE'), "x.Trans = 'Issued'", "x.Kind = 'IPD'", first], order='x.PatientName, x.IdNum, x.Seq'),
          [col('Date', 'format({TransDate}, "MM/dd/yyyy hh:mm AP")', 34), col('Ref. #', '{RefNum}', 24), col('Item', '{ItemName}', 80),
           qty()], groups=[PATIENT_GROUP], info=[period_line('@STARTDATE', '@ENDDATE')])
    # returns
    RET_COLS = [col('Date', 'format({TransDate}, "MM/dd/yyyy")', 24), col('Ref. #', '{RefNum}', 24), col('Patient', '{PatientName}', 56),
                qty(), money('Amount', 'Returns')]
    build('ListOfMonthlyReturnedItems.rpt', 'Summary of Returned Medicines', P(*HP, '@STARTDATE', '@ENDDATE', '@LOCATIONID'),
          card_query([period('@STARTDATE', '@ENDDATE'), "x.Trans = 'Returned'", opt('@LOCATIONID', 'x.LocationID = $(@LOCATIONID)')],
                     order='x.ItemName, x.Day, x.Seq'),
          RET_COLS, groups=[{'by': '{ItemID}', 'label': '{ItemName}'}], info=[period_line('@STARTDATE', '@ENDDATE')])
    build('ListOfCorrectedItems.rpt', 'List of Corrected Items', P('@REVENUEID', '@ITEMID', '@STARTDATE', '@ENDDATE'),
          card_query([period('@STARTDATE', '@ENDDATE'), "x.Trans = 'Returned'", opt('@ITEMID', 'x.ItemID = $(@ITEMID)'),
                      "EXISTS (SELECT 1 FROM {card} r WHERE r.SequenceNumber = x.Seq AND r.SummaryCode = $(@REVENUEID))"],
                     order='x.ItemName, x.Day, x.Seq'),
          RET_COLS, groups=[{'by': '{ItemID}', 'label': '{ItemName}'}],
          info=[period_line('@STARTDATE', '@ENDDATE'), 'if(isnull({?@ITEMID}, "") = "", "All items", "Item: " & {?@ITEMID})'])

    # ---- movement: fast and slow moving, dangerous drugs ----------------------------------------------
    MOVE = ("SELECT m.ItemID AS ItemID, m.ItemName AS ItemName, COALESCE(c.ItemClassificationName, 'UNCLASSIFIED') AS ClassName, "
            "COALESCE(SUM(CASE WHEN s.SummaryCode = 'PH' THEN s.Quantity WHEN s.SummaryCode = 'PC' THEN -s.Quantity ELSE 0 END), 0) AS Quantity, "
            "COUNT(s.SequenceNumber) AS Moves FROM {items} m LEFT JOIN {classes} c ON c.ItemClassificationID = m.ItemClassificationID "
            "LEFT JOIN {card} s ON s.ItemID = m.ItemID AND SUBSTR(s.TransDate, 1, 10) BETWEEN $(%s:date) AND $(%s:date) %s "
            "GROUP BY m.ItemID, m.ItemName, COALESCE(c.ItemClassificationName, 'UNCLASSIFIED') %s ORDER BY %s")
    MOVE_COLS = [col('Item Code', '{ItemID}', 24), col('Item', '{ItemName}', 90), col('Postings', '{Moves}', 20, '#####0', total=True), qty('Qty Issued')]
    loc = "AND (COALESCE(CAST($(@STRLOCATIONID) AS TEXT), '') IN ('', '%') OR s.LocationID = $(@STRLOCATIONID))"
    for name, title, fast, byclass in (('fastmovingdrugs.rpt', 'Fast Moving Drugs Summary', True, False),
                                       ('NotFastMovingDrugs.rpt', 'Slow Moving Drugs Summary', False, False),
                                       ('FastMovingDrugsByClassification.rpt', 'Fast Moving Drugs by Classification', True, True),
                                       ('NotFastMovingDrugsByClassification.rpt', 'Slow Moving Drugs by Classification', False, True)):
        having = 'HAVING COUNT(s.SequenceNumber) > 0' if fast else 'HAVING COUNT(s.SequenceNumber) <= 1'
        order = ('ClassName, ' if byclass else '') + ('Quantity DESC, ItemName' if fast else 'Quantity, ItemName')
        params = P('@STRSTARTDATE', '@STRENDDATE', '@BYCLASSIFI' if byclass else '@STRLOCATIONID')
        q = MOVE % ('@STRSTARTDATE', '@STRENDDATE', '' if byclass else loc, having, order)
        info = [period_line('@STRSTARTDATE', '@STRENDDATE')]
        if byclass:
            info.append('if({?@BYCLASSIFI} = "1", "Grouped by classification", "")')
        else:
            info.append('if(isnull({?@STRLOCATIONID}, "") = "", "All locations", "Location: " & {?@STRLOCATIONID})')
        build(name, title, params, q, MOVE_COLS, groups=[{'by': '{ClassName}', 'label': '{ClassName}'}] if byclass else [],
              info=info, tables=['items', 'classes', 'card'], count_label='Items')
    q = MOVE % ('@STARTDATE', '@ENDDATE', '', 'HAVING (CASE WHEN $(@ISFAST) = 1 THEN 1 ELSE 0 END = 1 AND COUNT(s.SequenceNumber) > 0) '
                'OR (CASE WHEN $(@ISFAST) = 1 THEN 1 ELSE 0 END = 0 AND COUNT(s.SequenceNumber) <= 1)', 'Quantity DESC, ItemName')
    build('DrugSpeed.rpt', 'Drug Movement', P('@ISFAST', '@STARTDATE', '@ENDDATE', types={'@ISFAST': 'boolean'}), q, MOVE_COLS,
          info=['if({?@ISFAST}, "Fast moving drugs", "Slow moving drugs")', period_line('@STARTDATE', '@ENDDATE')],
          tables=['items', 'classes', 'card'], count_label='Items')
    build('PDEAReport.rpt', 'Dangerous Drug Report', P('@ITEMID', '@STARTDATE', '@ENDDATE', '@LOCATIONID'),
          card_query([period('@STARTDATE', '@ENDDATE'), opt('@ITEMID', 'x.ItemID = $(@ITEMID)'),
                      opt('@LOCATIONID', 'x.LocationID = $(@LOCATIONID)'), "UPPER(x.ClassName) LIKE '%DANGEROUS%'"],
                     order='x.ItemName, x.Day, x.Seq'),
          [col('Date', 'format({TransDate}, "MM/dd/yyyy hh:mm AP")', 34), col('Ref. #', '{RefNum}', 24),
           col('Patient', '{PatientName}', 60), col('Trans.', '{Trans}', 18), qty()],
          groups=[{'by': '{ItemID}', 'label': '{ItemName}'}], info=[period_line('@STARTDATE', '@ENDDATE')])

    # ---- stock lists -----------------------------------------------------------------------------------
    build('PharmaCriticalStocks.rpt', 'Critical Stocks Report', [{'name': '@LOCATIONID', 'type': 'text', 'default': '20'}, {'name': '@LEVEL', 'type': 'number', 'default': 100}],
          "SELECT m.ItemID AS ItemID, m.ItemName AS ItemName, i.OnHand AS OnHand FROM {stock} i JOIN {items} m ON m.ItemID = i.ItemID "
          "WHERE i.LocationID = $(@LOCATIONID) AND i.OnHand <= $(@LEVEL) ORDER BY i.OnHand, m.ItemName",
          [col('Item Code', '{ItemID}', 30), col('Item', '{ItemName}', 110), col('On Hand', '{OnHand}', 30, QTY)],
          info=['"Location " & {?@LOCATIONID} & ", items with " & {?@LEVEL} & " or less on hand"'], tables=['stock', 'items'],
          count_label='Items')
    LOT_COLS = [col('Item', '{ItemName}', 80), col('Lot', '{LotNo}', 26), col('Expiry', 'format(date({ExpiryDate}), "MM/dd/yyyy")', 26),
                col('Location', '{LocationID}', 20), col('Qty', '{Quantity}', 20, QTY, total=True)]
    LOT = ("SELECT m.ItemName AS ItemName, COALESCE(l.LotNo, '') AS LotNo, SUBSTR(l.ExpiryDate, 1, 10) AS ExpiryDate, "
           "l.LocationID AS LocationID, l.Quantity AS Quantity FROM {lots} l JOIN {items} m ON m.ItemID = l.ItemID WHERE %s "
           "ORDER BY l.ExpiryDate, m.ItemName")
    build('PharmaExpiringDrugs.rpt', 'Expiring Drugs Report', [{'name': '@ALERT', 'type': 'number', 'default': 0}],
          LOT % "l.Quantity > 0 AND ($(@ALERT:number) = 0 OR $(@ALERT:number) = 1)", LOT_COLS,
          info=['"Lots on hand, by expiry date"'], tables=['lots', 'items'], count_label='Lots')
    build('DrugsAndMedsExpiryReport.rpt', 'Drugs and Medicines Expiry Report', P('@STARTDATE', '@ENDDATE'),
          LOT % "SUBSTR(l.ExpiryDate, 1, 10) BETWEEN $(@STARTDATE:date) AND $(@ENDDATE:date)", LOT_COLS,
          info=['"Expiring from " & ' + fmtdate('@STARTDATE') + ' & " to " & ' + fmtdate('@ENDDATE')], tables=['lots', 'items'],
          count_label='Lots')
    build('PharmaPHICReport.rpt', 'PHIC List of Available Medicines', P(*HP),
          "SELECT COALESCE(c.ItemClassificationName, 'UNCLASSIFIED') AS ClassName, m.ItemID AS ItemID, m.ItemName AS ItemName, "
          "COALESCE(i.OnHand, 0) AS OnHand, COALESCE(i.SellingPriceIn, 0) AS Price FROM {items} m JOIN {stock} i ON i.ItemID = m.ItemID "
          "AND i.LocationID = '20' LEFT JOIN {classes} c ON c.ItemClassificationID = m.ItemClassificationID "
          "WHERE COALESCE(m.PNF, 0) = 1 AND i.OnHand > 0 ORDER BY ClassName, m.ItemName",
          [col('Item Code', '{ItemID}', 26), col('Item', '{ItemName}', 100), col('On Hand', '{OnHand}', 26, QTY),
           col('Price', '{Price}', 26, MONEY)], groups=[{'by': '{ClassName}', 'label': '{ClassName}'}],
          info=['"Medicines of the national formulary in stock at the main pharmacy"'], tables=['items', 'stock', 'classes'],
          count_label='Items')

    # ---- patients --------------------------------------------------------------------------------------
    PAT = ("SELECT p.IDNum AS IDNum, TRIM(COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, '') || ' ' || COALESCE(m.MiddleName, '')) "
           "AS PatientName, COALESCE(st.Station, p.StationID, '') AS Station, COALESCE(p.RoomID, '') AS Room, p.AdmDate AS AdmDate, "
           "p.DCRDate AS DCRDate, COALESCE(TRIM(d.LastName || ', ' || d.FirstName), '') AS Doctor, COALESCE(m.Sex, '') AS Sex, "
           "m.BirthDate AS BirthDate FROM {admitted} p LEFT JOIN {master} m ON m.HospNum = p.HospNum "
           "LEFT JOIN {stations} st ON st.StationID = p.StationID LEFT JOIN {doctors} d ON d.DoctorID = p.DoctorID WHERE %s ORDER BY %s")
    PT = ['admitted', 'master', 'stations', 'doctors']
    STILL_ADMITTED = "(p.DCRDate IS NULL OR p.DCRDate = '' OR p.DCRDate < '1901')"
    PCOLS = [col('ID No.', '{IDNum}', 26), col('Patient', '{PatientName}', 62), col('Room', '{Room}', 16),
             col('Admitted', 'format({AdmDate}, "MM/dd/yyyy hh:mm AP")', 34), col('Doctor', '{Doctor}', 50)]
    ST_GROUP = {'by': '{Station}', 'label': '{Station}'}
    build('AdmissionList.rpt', 'Admission List', P(*HP), PAT % (STILL_ADMITTED, 'Station, PatientName'), PCOLS, groups=[ST_GROUP],
          info=['"Patients in the hospital"'], tables=PT, count_label='Patients')
    build('AdmissionListDateRange.rpt', 'Admission List by Date Range', P('@STARTDATE', '@ENDDATE', *HP),
          PAT % ("SUBSTR(p.AdmDate, 1, 10) BETWEEN $(@STARTDATE:date) AND $(@ENDDATE:date)", 'Station, p.AdmDate'), PCOLS,
          groups=[ST_GROUP], info=['"Admitted " & ' + period_line('@STARTDATE', '@ENDDATE')], tables=PT, count_label='Patients')
    DCOLS = PCOLS[:3] + [col('Discharged', 'format({DCRDate}, "MM/dd/yyyy hh:mm AP")', 34), PCOLS[4]]
    build('DailyDischarge.rpt', 'Daily Discharge Report', P('DCRDATE', '@STRDCRDATE', *HP),
          PAT % ("SUBSTR(p.DCRDate, 1, 10) = $(@STRDCRDATE:date)", 'Station, PatientName'), DCOLS, groups=[ST_GROUP],
          info=[day_line('@STRDCRDATE', 'Discharged on')], tables=PT, count_label='Patients')
    notice = ("EXISTS (SELECT 1 FROM {notices} n WHERE n.IDNum = p.IDNum AND n.RevenueID = %s%s)")
    build('ForDischarge.rpt', 'Patients for Discharge', P('@DATETODAY', *HP),
          PAT % (STILL_ADMITTED + " AND " + notice % ("'PH'", " AND SUBSTR(n.NoticeDate, 1, 10) <= $(@DATETODAY:date)"), 'Station, PatientName'),
          PCOLS, groups=[ST_GROUP], info=[day_line('@DATETODAY', 'As of')], tables=PT + ['notices'], count_label='Patients')
    build('PatientsWithDischargeNotice.rpt', 'Patients with Discharge Notice', P('@DEPARTMENTID', *HP),
          PAT % (STILL_ADMITTED + " AND " + notice % ("$(@DEPARTMENTID)", ''), 'Station, PatientName'), PCOLS, groups=[ST_GROUP],
          info=['"Department: " & {?@DEPARTMENTID}'], tables=PT + ['notices'], count_label='Patients')
    build('ReportDoctorPatientConfinement.rpt', "Doctors' Patient Confinement Report", P('@STARTDATE', '@ENDDATE', *HP),
          PAT % ("SUBSTR(p.AdmDate, 1, 10) BETWEEN $(@STARTDATE:date) AND $(@ENDDATE:date)", 'Doctor, p.AdmDate'),
          PCOLS[:4] + [col('Station', '{Station}', 50)], groups=[{'by': '{Doctor}', 'label': '"Dr. " & {Doctor}'}],
          info=[period_line('@STARTDATE', '@ENDDATE')], tables=PT, count_label='Patients')
    build('CensusByStationWithAge.rpt', 'Census by Station', [{'name': '@REPORTDATE', 'type': 'date'}, {'name': '@STATIONID', 'type': 'text'}] +
          P(*HP),
          PAT % ("SUBSTR(p.AdmDate, 1, 10) <= $(@REPORTDATE:date) AND (" + STILL_ADMITTED + " OR SUBSTR(p.DCRDate, 1, 10) >= $(@REPORTDATE:date)) AND " +
                 opt('@STATIONID', 'p.StationID = $(@STATIONID)'), 'Station, PatientName'),
          PCOLS[:3] + [col('Sex', '{Sex}', 10), col('Age', 'years({BirthDate}, {?@REPORTDATE})', 12, align='right'), PCOLS[3], PCOLS[4]],
          groups=[ST_GROUP], info=['"Census on " & format({?@REPORTDATE}, "MM/dd/yyyy")'], tables=PT, count_label='Patients')
    build('ListUnitDose.rpt', 'Unit Dose Report', P(*HP),
          "SELECT u.IDNum AS IDNum, TRIM(COALESCE(pm.LastName, '') || ', ' || COALESCE(pm.FirstName, '')) AS PatientName, "
          "u.ItemID AS ItemID, COALESCE(m.ItemName, u.ItemID) AS ItemName, COALESCE(u.RecordStatus, '') AS Status "
          "FROM {unitdose} u LEFT JOIN {items} m ON m.ItemID = u.ItemID LEFT JOIN {admitted} p ON p.IDNum = u.IDNum "
          "LEFT JOIN {master} pm ON pm.HospNum = p.HospNum WHERE COALESCE(u.RecordStatus, '') <> 'D' ORDER BY PatientName, u.IDNum, ItemName",
          [col('Item Code', '{ItemID}', 30), col('Item', '{ItemName}', 120), col('Status', '{Status}', 20)],
          groups=[{'by': '{IDNum}', 'label': '{PatientName} & "  (" & {IDNum} & ")"'}], info=['"Unit-dose medicines of admitted patients"'],
          tables=['unitdose', 'items', 'admitted', 'master'])
    build('DailyPrescriptionCensus.rpt', 'Daily Prescription Census', P('@STARTDATE', '@ENDDATE', *HP, 'PREPAREDBY'),
          card_query([period('@STARTDATE', '@ENDDATE'), "x.Trans = 'Issued'"],
                     select="x.Day AS Day, x.Kind AS Kind, COUNT(DISTINCT x.RefNum) AS Slips, COUNT(*) AS Lines",
                     group='x.Day, x.Kind', order='x.Day, x.Kind'),
          [col('Kind', 'if({Kind} = "IPD", "In-Patient", if({Kind} = "OPD", "Out-Patient", "Cash Sales"))', 60),
           col('Prescriptions', '{Slips}', 30, '#####0', total=True), col('Lines', '{Lines}', 30, '#####0', total=True)],
          groups=[DAY_GROUP], info=[period_line('@STARTDATE', '@ENDDATE')],
          extra_footer=[('"Prepared by: "', 'isnull({?PREPAREDBY}, "")')])

    # ---- documents --------------------------------------------------------------------------------------
    build('CreditMemoCommunication.rpt', 'Communication', [{'name': '@TYPE', 'type': 'number'}] + P('@SEARCH', '@STARTDATE', '@ENDDATE', *HP, 'TITLE'),
          "SELECT c.ChargeSlip AS CreditMemo, c.IDNum AS IDNum, COALESCE(c.RevenueID, '') AS RevenueID, "
          "CASE WHEN COALESCE(c.isPosted, 0) = 1 THEN 'Confirmed' ELSE 'Unconfirmed' END AS Status, "
          "(SELECT MIN(s.TransDate) FROM {card} s WHERE s.CreditMemoNum = c.ChargeSlip) AS TransDate, "
          "(SELECT SUM(s.Amount) FROM {card} s WHERE s.CreditMemoNum = c.ChargeSlip) AS Amount FROM {comm} c "
          "WHERE ($(@TYPE:number) = 3 OR ($(@TYPE:number) = 2 AND COALESCE(c.isPosted, 0) = 1) OR ($(@TYPE:number) = 1 AND COALESCE(c.isPosted, 0) = 0)) "
          "AND " + opt('@SEARCH', 'c.IDNum = $(@SEARCH)') + " AND (SELECT SUBSTR(MIN(s.TransDate), 1, 10) FROM {card} s "
          "WHERE s.CreditMemoNum = c.ChargeSlip) BETWEEN $(@STARTDATE:date) AND $(@ENDDATE:date) ORDER BY c.ChargeSlip",
          [col('Credit Memo', '{CreditMemo}', 30), col('ID No.', '{IDNum}', 30), col('Date', 'format({TransDate}, "MM/dd/yyyy")', 26),
           col('Status', '{Status}', 30), col('Amount', '{Amount}', 30, MONEY, total=True)],
          info=['isnull({?TITLE}, "")'], tables=['comm', 'card'], count_label='Credit memos')
    build('CreditMemo.rpt', 'Credit Memo', P('@CREDITMEMO', *HP),
          "SELECT s.RefNum AS RefNum, s.IdNum AS IdNum, COALESCE(m.ItemName, s.ItemID) AS ItemName, s.Quantity AS Quantity, s.Amount AS Amount "
          "FROM {card} s LEFT JOIN {items} m ON m.ItemID = s.ItemID WHERE s.CreditMemoNum = $(@CREDITMEMO) ORDER BY s.SequenceNumber",
          [col('Charge Slip', '{RefNum}', 30), col('Item', '{ItemName}', 100), qty(), money('Amount', 'Amount', 30)],
          info=['"Credit memo " & {?@CREDITMEMO}'], tables=['card', 'items'])
    build('ORPrint.rpt', 'Official Receipt', P('@STRUSERID', 'REMARKS', 'POSITION'),
          "SELECT RefNum AS RefNum, Description AS Description, Quantity AS Quantity, Amount AS Amount, COALESCE(Discount, 0) AS Discount "
          "FROM {cashprint} WHERE UserID = $(@STRUSERID) ORDER BY RefNum",
          [col('Receipt #', '{RefNum}', 30), col('Description', '{Description}', 90), qty(), money('Amount', 'Amount', 26),
           money('Discount', 'Discount', 26)],
          info=['isnull({?REMARKS}, "")'], tables=['cashprint'], extra_footer=[('"Cashier: "', 'isnull({?POSITION}, "")')])
    build('Verification.rpt', 'Verification Reference Number', P('@REFNUM', 'HOSPADD'),
          "SELECT a.RefNum AS RefNum, COALESCE(a.Name, '') AS Name, a.ItemID AS ItemID, a.Quantity AS Quantity, a.Amount AS Amount, "
          "a.TransDate AS TransDate FROM {assessment} a WHERE a.RefNum = $(@REFNUM) ORDER BY a.LineID",
          [col('Name', '{Name}', 60), col('Item', '{ItemID}', 40), qty(), money('Amount', 'Amount', 30)],
          info=['isnull({?HOSPADD}, "")', '"Reference " & {?@REFNUM}'], tables=['assessment'])
    build('StatementAccountListing.rpt', 'Statement Of Account Listing', P('@STARTDATE', '@ENDDATE'),
          card_query([period('@STARTDATE', '@ENDDATE'), "x.Kind = 'IPD'"], select='x.IdNum AS IdNum, x.PatientName AS PatientName, ' + SUM_SELECT,
                     group='x.IdNum, x.PatientName', order='x.PatientName'),
          [col('ID No.', '{IdNum}', 26), col('Patient', '{PatientName}', 60)] + SUM_COLS, info=[period_line('@STARTDATE', '@ENDDATE')],
          count_label='Accounts')
    PKG = ("SELECT r.ChargeSlip AS ChargeSlip, r.IDNum AS IDNum, COALESCE(r.Company, '') AS Company, r.RequestDate AS RequestDate, "
           "COALESCE(r.Status, '') AS Status, COALESCE(m.ItemName, d.ItemID) AS ItemName, d.Quantity AS Quantity, d.Amount AS Amount "
           "FROM {packages} r JOIN {packagelines} d ON d.ChargeSlip = r.ChargeSlip LEFT JOIN {items} m ON m.ItemID = d.ItemID WHERE %s "
           "ORDER BY r.ChargeSlip, d.LineID")
    PKG_COLS = [col('Item', '{ItemName}', 100), qty(), money('Amount', 'Amount', 30)]
    PKG_GROUP = {'by': '{ChargeSlip}', 'label': '{ChargeSlip} & "   " & {IDNum} & "   " & {Company} & "   " & format({RequestDate}, "MM/dd/yyyy")'}
    build('ReportPackageRequest.rpt', 'Package Request', P(*HP, '@REVENUEID', '@STARTDATE', '@ENDDATE'),
          PKG % "r.RevenueID = $(@REVENUEID) AND SUBSTR(r.RequestDate, 1, 10) BETWEEN $(@STARTDATE:date) AND $(@ENDDATE:date)",
          PKG_COLS, groups=[PKG_GROUP], info=[period_line('@STARTDATE', '@ENDDATE')], tables=['packages', 'packagelines', 'items'])
    build('PackageRequestChargeslip.rpt', 'Package Request', P(*HP, '@CHARGESLIP', '@REVENUEID'),
          PKG % "r.ChargeSlip = TRIM(CAST($(@CHARGESLIP) AS TEXT)) AND r.RevenueID = $(@REVENUEID)", PKG_COLS, groups=[PKG_GROUP],
          info=['"Charge slip " & {?@CHARGESLIP}'], tables=['packages', 'packagelines', 'items'])
    build('CardDiscountReport.rpt', 'Card Transactions', P('@STARTDATE', '@ENDDATE', '@CARDNUM', '@CARDTYPEID', *HP, 'USER'),
          "SELECT b.CardNum AS CardNum, COALESCE(t.CardTypeName, '') AS CardType, b.RefNum AS RefNum, b.PurchaseDate AS PurchaseDate, "
          "COALESCE(m.ItemName, b.ItemID) AS ItemName, b.Quantity AS Quantity FROM {cardbuys} b LEFT JOIN {cardtypes} t ON t.CardTypeID = b.CardTypeID "
          "LEFT JOIN {items} m ON m.ItemID = b.ItemID WHERE SUBSTR(b.PurchaseDate, 1, 10) BETWEEN $(@STARTDATE:date) AND $(@ENDDATE:date) AND "
          + opt('@CARDNUM', 'b.CardNum = $(@CARDNUM)') + " AND " + opt('@CARDTYPEID', 'CAST(b.CardTypeID AS TEXT) = $(@CARDTYPEID)') +
          " ORDER BY b.CardNum, b.PurchaseDate",
          [col('Date', 'format({PurchaseDate}, "MM/dd/yyyy")', 26), col('Ref. #', '{RefNum}', 30), col('Item', '{ItemName}', 90), qty()],
          groups=[{'by': '{CardNum}', 'label': '{CardType} & " " & {CardNum}'}], info=[period_line('@STARTDATE', '@ENDDATE')],
          tables=['cardbuys', 'cardtypes', 'items'], extra_footer=[('"Printed by: "', 'isnull({?USER}, "")')])
    SLIP = ("SELECT l.RefNum AS RefNum, l.Description AS Description, l.Quantity AS Quantity, COALESCE(l.UnitPrice, 0) AS UnitPrice, "
            "COALESCE(l.Discount, 0) AS Discount, l.Amount AS Amount FROM {%s} l WHERE l.UserID = $(INPUTUSERID) AND l.IdNum = $(ADMNUM) "
            "AND l.RefNum = $(REFNUM) ORDER BY l.LineID")
    SLIP_COLS = [col('Description', '{Description}', 96), qty(), col('Price', '{UnitPrice}', 24, MONEY), money('Discount', 'Discount', 24),
                 money('Amount', 'Amount', 26)]
    slip_info = ['"Name: " & isnull({?NAME}, "") & "   ID: " & isnull({?ADMNUM}, "") & "   Hosp. No.: " & isnull({?HOSPNUM}, "")',
                 '"Ref. #: " & isnull({?REFNUM}, "") & "   Doctor: " & isnull({?DOCTOR}, "") & "   Encoder: " & isnull({?ENCODER}, "")']
    ASSESS = P('NAME', 'ADMNUM', 'HOSPNUM', 'ROOM', 'ENCODER', 'ISSUEDBY', 'TRANSTYPE', 'INPUTUSERID', 'REFNUM', *HP, 'DOCTOR')
    build('AssessSlip_Preview.rpt', 'Assessment Slip', ASSESS + P('DISCOUNTNAME'), SLIP % 'chargedump', SLIP_COLS,
          info=slip_info + ['isnull({?DISCOUNTNAME}, "")'], tables=['chargedump'], footer_label='Total')
    build('AssessSlip_Reprint.rpt', 'Assessment Slip', ASSESS, SLIP % 'chargeprint', SLIP_COLS, info=slip_info,
          tables=['chargeprint'], footer_label='Total')
    build('ChargeSlip_Preview.rpt', 'Charge Slip', P('NAME', 'ADMNUM', 'HOSPNUM', 'ROOM', 'ENCODER', 'ISSUEDBY', 'TRANSTYPE', 'INPUTUSERID',
                                                     'REFNUM', 'DOCTOR', 'COMPANY', 'STATION', 'AGE', 'SEX', *HP, 'DATEREQUEST', 'PACKAGE'),
          SLIP % 'chargedump', SLIP_COLS,
          info=slip_info + ['"Room: " & isnull({?ROOM}, "") & "   Station: " & isnull({?STATION}, "") & "   Requested: " & isnull({?DATEREQUEST}, "")'],
          tables=['chargedump'], footer_label='Total')
    build('CashDailySalesRangeSI.rpt', 'Pharmacy Cash Sales Report', P(*HP, '@STARTSI', '@ENDSI', 'USERNAME'),
          card_query(["x.Kind = 'CASH'", "x.RefNum BETWEEN $(@STARTSI) AND $(@ENDSI)"], order='x.RefNum, x.Seq'), CASH_COLS,
          info=['"Sales invoices " & {?@STARTSI} & " to " & {?@ENDSI}'], extra_footer=[('"Prepared by: "', 'isnull({?USERNAME}, "")')])
    build('CashDailySalesRangeSummarySI.rpt', 'Pharmacy Cash Sales Report (Summary)', P(*HP, '@STARTSI', '@ENDSI', 'USERNAME'),
          card_query(["x.Kind = 'CASH'", "x.RefNum BETWEEN $(@STARTSI) AND $(@ENDSI)"],
                     select='x.RefNum AS RefNum, x.PatientName AS PatientName, ' + SUM_SELECT, group='x.RefNum, x.PatientName',
                     order='x.RefNum'),
          [col('Invoice', '{RefNum}', 30), col('Customer', '{PatientName}', 56)] + SUM_COLS,
          info=['"Sales invoices " & {?@STARTSI} & " to " & {?@ENDSI}'], extra_footer=[('"Prepared by: "', 'isnull({?USERNAME}, "")')])


if __name__ == '__main__':
    families()
    print('%d definitions written' % len(WRITTEN))
