/* Dialog resources and control numbers of the letter editor's data-fields page: one check box per
 * merge field. A box's number follows from its field's number (letters/data_fields.h). Read by the
 * resource compiler as well. */
#ifndef LETTERS_DATA_FIELDS_PAGE_IDS_H
#define LETTERS_DATA_FIELDS_PAGE_IDS_H

/* The page's three country variants (letters/data_fields.h chooses one). */
#define IDD_DATA_FIELDS              702  /* the zip-code variant, every country but those below */
/* This number is both the dialog resource and the page argument of DataFieldBox, which answers 0
   for boxes 2124 and 2125 here. */
#define IDD_DATA_FIELDS_AUSTRALIA    720  /* "iCountry" 61 and 64 */
/* DataFieldBox answers 0 for the boxes from 2230 to 2245 on this page, so their bits are neither
   shown nor read. */
#define IDD_DATA_FIELDS_CANADA       721  /* "iCountry" 2 */

/* &Patient */
#define IDC_DF_LAST_NAME             2000
/* Field 1, which is bit 1 of selection byte 0. Renumbering a box moves it to another bit and
   changes what stored definitions mean. */
#define IDC_DF_FIRST_NAME            2001
#define IDC_DF_MI                    2002
#define IDC_DF_PREFERRED_NAME        2003
#define IDC_DF_CHART                 2004
#define IDC_DF_GENDER                2005
#define IDC_DF_STATUS                2006
#define IDC_DF_FAMILY_POSITION       2007
/* The numbers jump from 2007 to 2010 because a selection byte has bits 0 to 7 only; fields 8 and 9
   would need bits 8 and 9. */
#define IDC_DF_BIRTHDATE             2010
/* 2011 and 2012 are skipped: they would be fields 11 and 12, which have a bit but no box. */
#define IDC_DF_FIRST_VISIT           2013
#define IDC_DF_WORK_PHONE            2014
#define IDC_DF_WORK_PHONE_EXT        2015
#define IDC_DF_SSN                   2016
#define IDC_DF_MEDICAL_ALERTS        2017
/* From here the offset is 1990, so 2020 is field 30 (byte 3, bit 0) and not field 20, whose box is
   2170. */
#define IDC_DF_ADDRESS               2020
#define IDC_DF_CITY                  2021
#define IDC_DF_STATE                 2022
#define IDC_DF_ZIP                   2023
#define IDC_DF_HOME_PHONE            2024
/* Field 130. IsReferrerModeBox names this box and the next one singly, because 2122 to 2125 belong
   to the referral groups. */
#define IDC_DF_LAST_VISIT            2120
#define IDC_DF_LAST_REFERRAL         2121
/* Field 20, by the offset 2150. The three boxes 2170 to 2172 use up the mask 0x07 of byte 2. */
#define IDC_DF_SALUTATION            2170
#define IDC_DF_TITLE                 2171
#define IDC_DF_OTHER_ID              2172
/* Field 180; from this number on, the offset is 2000 again. */
#define IDC_DF_EMAIL                 2180
#define IDC_DF_DRIVERS_LICENSE       2181
#define IDC_DF_FAX                   2182
#define IDC_DF_PAGER                 2183
#define IDC_DF_OTHER_PHONE           2184
#define IDC_DF_FEE_SCHEDULE          2185

/* &Appointment */
#define IDC_DF_APPT_DATE             2140
/* The appointment boxes 2140 to 2147 are fields 150 to 157 and fill byte 15. */
#define IDC_DF_APPT_TIME             2141
#define IDC_DF_APPT_REASON           2142
#define IDC_DF_NEW_PATIENT_NAME      2143
#define IDC_DF_APPT_PROVIDER         2144
#define IDC_DF_NEW_PATIENT_PHONE     2145
#define IDC_DF_NEW_PATIENT_ADDRESS   2146
#define IDC_DF_NEW_PATIENT_CITY      2147
/* Field 186 lies among the patient's numbers in byte 18, but IsReferrerModeBox excludes it, so it
   stays enabled in referrer mode. */
#define IDC_DF_LAST_MISSED_APPT      2186

/* &Continuing Care */
#define IDC_DF_CC_DUE_DATE           2150
#define IDC_DF_CC_TYPE_NAME          2151
#define IDC_DF_CC_TYPE_DESCRIPTION   2152
/* 2153 is passed over after 2152, since it would be field 163. */
#define IDC_DF_CC_PRIOR_WORK_DATE    2154
#define IDC_DF_CC_STATUS_TYPE        2155
#define IDC_DF_CC_STATUS_DESCRIPTION 2156
/* Fields 170 to 173, the four bits 0x0F of byte 17 and the last to use the offset 1990. */
#define IDC_DF_CC_APPT_DATE          2160
#define IDC_DF_CC_APPT_TIME          2161
#define IDC_DF_CC_APPT_REASON        2162
#define IDC_DF_CC_APPT_PROVIDER      2163
/* Field 187, a bit of its own apart from field 163. It falls in the range 2180 to 2187 and so is
   disabled in referrer mode. */
#define IDC_DF_CC_NOTE               2187

/* Referred &By */
#define IDC_DF_REFBY_NAME            2110
#define IDC_DF_REFBY_ADDRESS         2111
#define IDC_DF_REFBY_CITY            2112
#define IDC_DF_REFBY_PHONE           2113
#define IDC_DF_REFBY_FIRST_NAME      2114
#define IDC_DF_REFBY_MI              2115
#define IDC_DF_REFBY_SALUTATION      2116
/* Field 132. Byte 13 is shared: bits 0 and 1 are the patient's, 2 and 4 are referred by, 3 and 5
   are referred to. */
#define IDC_DF_REFBY_TITLE           2122
#define IDC_DF_REFBY_EMAIL           2124  /* not on the Australian variant */

/* Referred T&o */
#define IDC_DF_REFTO_NAME            2100
#define IDC_DF_REFTO_ADDRESS         2101
#define IDC_DF_REFTO_CITY            2102
#define IDC_DF_REFTO_PHONE           2103
#define IDC_DF_REFTO_DATE            2104
#define IDC_DF_REFTO_FIRST_NAME      2105
#define IDC_DF_REFTO_MI              2106
#define IDC_DF_REFTO_SALUTATION      2107
#define IDC_DF_REFTO_TITLE           2123
#define IDC_DF_REFTO_EMAIL           2125  /* not on the Australian variant */

/* &Employer */
#define IDC_DF_EMP_NAME              2070
#define IDC_DF_EMP_ADDRESS           2071
#define IDC_DF_EMP_CITY              2072
#define IDC_DF_EMP_PHONE             2073

/* Pro&vider */
#define IDC_DF_PROV1_NAME            2060
#define IDC_DF_PROV1_TITLE           2061
/* The second provider is not next to the first: 2060 is field 70 in byte 7, while 2226 is field
   226 in byte 22. */
#define IDC_DF_PROV2_NAME            2226
#define IDC_DF_PROV2_TITLE           2227

/* Dental &Insurance */
#define IDC_DF_DENT_PRI_NAME         2080
#define IDC_DF_DENT_PRI_BENEFITS     2081
/* Field 190. The names and benefits sit in bytes 9 and 10, the remaining dental fields in bytes 19
   and 20. */
#define IDC_DF_DENT_PRI_GROUP        2190
#define IDC_DF_DENT_PRI_ADDRESS      2191
#define IDC_DF_DENT_PRI_CITY         2192
#define IDC_DF_DENT_PRI_PHONE        2193
#define IDC_DF_DENT_PRI_PHONE_EXT    2194
#define IDC_DF_DENT_PRI_CONTACT      2195
#define IDC_DF_DENT_SEC_NAME         2090
#define IDC_DF_DENT_SEC_BENEFITS     2091
#define IDC_DF_DENT_SEC_GROUP        2196
#define IDC_DF_DENT_SEC_ADDRESS      2197
/* 2198 and 2199 are skipped, as fields 198 and 199 would need bits 8 and 9 of byte 19. */
#define IDC_DF_DENT_SEC_CITY         2200
#define IDC_DF_DENT_SEC_PHONE        2201
#define IDC_DF_DENT_SEC_PHONE_EXT    2202
#define IDC_DF_DENT_SEC_CONTACT      2203

/* Medical Ins&urance (not on the Canadian variant) */
#define IDC_DF_MED_PRI_NAME          2230
#define IDC_DF_MED_PRI_GROUP         2231
#define IDC_DF_MED_PRI_ADDRESS       2232
#define IDC_DF_MED_PRI_CITY          2233
#define IDC_DF_MED_PRI_PHONE         2234
#define IDC_DF_MED_PRI_PHONE_EXT     2235
#define IDC_DF_MED_PRI_CONTACT       2236
#define IDC_DF_MED_SEC_NAME          2237
#define IDC_DF_MED_SEC_GROUP         2240
#define IDC_DF_MED_SEC_ADDRESS       2241
#define IDC_DF_MED_SEC_CITY          2242
#define IDC_DF_MED_SEC_PHONE         2243
#define IDC_DF_MED_SEC_PHONE_EXT     2244
/* Upper end of the range that VariantLeavesOut tests, and the highest number DataFieldOfBox
   accepts; a box added beyond it needs both changed. */
#define IDC_DF_MED_SEC_CONTACT       2245

/* Payment A&greement */
#define IDC_DF_PA_DATE               2204
/* Fields 204 to 207 are the upper half of byte 20, whose lower half holds secondary dental
   insurance. */
#define IDC_DF_PA_FINANCE_CHARGE     2205
#define IDC_DF_PA_LATE_CHARGE        2206
#define IDC_DF_PA_INTERVAL           2207
#define IDC_DF_PA_BALANCE            2210
#define IDC_DF_PA_PAYMENT            2211
#define IDC_DF_PA_BALANCE_REMAINING  2212
#define IDC_DF_PA_NEXT_DUE           2213
#define IDC_DF_PA_PAST_DUE           2214
#define IDC_DF_PA_REMAINING_PAYMENTS 2215
#define IDC_DF_PA_AMOUNT_DUE         2216
#define IDC_DF_PA_MISSED_PAYMENTS    2217

/* Bi&lling */
#define IDC_DF_GUAR_LAST_NAME        2030
#define IDC_DF_GUAR_FIRST_NAME       2031
/* Fields 50 to 57: the boxes 2040 to 2047 fill byte 5. */
#define IDC_DF_AGING_0               2040
#define IDC_DF_AGING_30              2041
#define IDC_DF_AGING_60              2042
#define IDC_DF_AGING_90              2043
#define IDC_DF_BILLING_TYPE          2044
#define IDC_DF_BALANCE               2045
#define IDC_DF_LAST_PAY_DATE         2046
#define IDC_DF_LAST_PAY_AMOUNT       2047
/* Field 220, bit 0 of byte 22, away from the other billing boxes. */
#define IDC_DF_LAST_STATEMENT_DATE   2220

/* &FD Payment Plan */
#define IDC_DF_FDPP_TOTAL            2050
#define IDC_DF_FDPP_BALANCE          2051
#define IDC_DF_FDPP_PAYMENT          2052
#define IDC_DF_FDPP_PAYMENT_DATE     2053

/* P&ractice */
#define IDC_DF_PRACTICE_NAME         2221
/* Fields 221 to 225 are bits 1 to 5 of byte 22; bits 6 and 7 are the second provider's. */
#define IDC_DF_PRACTICE_ADDRESS      2222
#define IDC_DF_PRACTICE_CITY         2223
#define IDC_DF_PRACTICE_PHONE        2224
#define IDC_DF_PRACTICE_PHONE_EXT    2225

#endif
